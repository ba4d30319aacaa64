; The Windows installer: a per-user install (no administrator) into
; %LOCALAPPDATA%\Programs\Orvessa, a Start-menu shortcut, the licenses
; shown before installing, and an uninstaller registered under the user's
; Apps & features with its version, publisher and size. An upgrade runs the
; installed version's uninstaller first, so that no file of the old version
; stays. orvessa-convert goes on the user's Path (and App Paths), and .wcs,
; .fits and .fit files open with Orvessa; the uninstaller undoes both.
; scripts/windows.sh passes VERSION, FILES (install.nsh and uninstall.nsh,
; the deployed files one by one), LICENSE, ICON and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define APP_ID "io.github.orvessa.Orvessa"
!define PUBLISHER "Orvessa developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define APP_PATHS_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\orvessa-convert.exe"
!define PROGID "${APP_ID}.PlateSolution"

Name "Orvessa ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Orvessa"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow
; The line above the buttons: Orvessa's version, not the installer maker's.
BrandingText "Orvessa ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Orvessa"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Orvessa ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 Orvessa developers. MIT License."

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "StrFunc.nsh"
!include "WinMessages.nsh"
${StrStr}
${UnStrRep}
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\orvessa.exe"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ; The current user's Start menu, not all users'.
  SetShellVarContext current
FunctionEnd

; An installed Orvessa (this version or another) is taken away by its own
; uninstaller first: it knows the files it put there, which this one may not
; ship any more. "_?=" makes it run in place and wait; it then leaves itself.
Function RemoveInstalledVersion
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ExecWait '"$0\uninstall.exe" /S _?=$0' $1
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}
FunctionEnd

; Tells the running programs (Explorer: the next cmd it starts) that the
; environment changed. SMTO_ABORTIFHUNG and a short wait: a program that
; does not answer would otherwise hold the broadcast for its whole timeout.
!macro EnvironmentChanged
  System::Call 'user32::SendMessageTimeoutW(p 0xffff, i ${WM_SETTINGCHANGE}, p 0, w "Environment", i 0x2, i 500, *p .r9)'
!macroend

; The install folder on the user's Path, for a new cmd to find
; orvessa-convert. NSIS strings hold NSIS_MAX_STRLEN characters: a Path so
; long that it would not fit is left as it is rather than cut short.
Function AddToPath
  ReadRegStr $0 HKCU "Environment" "Path"
  StrLen $1 "$0;$INSTDIR"
  ${If} $1 >= ${NSIS_MAX_STRLEN}
    DetailPrint "Your Path is too long to add $INSTDIR to it"
    Return
  ${EndIf}
  ${StrStr} $2 ";$0;" ";$INSTDIR;"
  ${If} $2 != ""
    Return
  ${EndIf}
  ${If} $0 == ""
    WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" "$0;$INSTDIR"
  ${EndIf}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "AddedToPath" 1
  !insertmacro EnvironmentChanged
FunctionEnd

Function un.RemoveFromPath
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $0 != 1
    Return
  ${EndIf}
  ReadRegStr $0 HKCU "Environment" "Path"
  ; ";" on both sides, so that only the whole entry goes.
  ${UnStrRep} $1 ";$0;" ";$INSTDIR;" ";"
  ; The ";" put around it, off again.
  StrCpy $1 $1 "" 1
  StrCpy $1 $1 -1
  ${If} $1 == ""
    DeleteRegValue HKCU "Environment" "Path"
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" "$1"
  ${EndIf}
  !insertmacro EnvironmentChanged
FunctionEnd

; Plate solutions open with Orvessa for this user: Orvessa is offered for
; each (OpenWithProgids), and opens .wcs files that nothing else claims.
!macro OpenWith EXT
  WriteRegStr HKCU "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}" ""
!macroend
!macro NoLongerOpenWith EXT
  DeleteRegValue HKCU "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\${EXT}\OpenWithProgids"
  ReadRegStr $0 HKCU "Software\Classes\${EXT}" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKCU "Software\Classes\${EXT}" ""
  ${EndIf}
  DeleteRegKey /ifempty HKCU "Software\Classes\${EXT}"
!macroend

Function un.onInit
  SetShellVarContext current
  ; Started without "_?=", the uninstaller runs from a copy of itself in the
  ; temporary folder; the folder to empty is then the registered one.
  ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Orvessa"
  Call RemoveInstalledVersion
  !include "${FILES}/install.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Orvessa.lnk" "$INSTDIR\orvessa.exe" "" "$INSTDIR\orvessa.exe" 0 \
                 SW_SHOWNORMAL "" "Convert right ascension and declination"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Orvessa"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvessa.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "https://github.com/orvessa/orvessa"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; Settings' size of the app, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  Call AddToPath
  WriteRegStr HKCU "${APP_PATHS_KEY}" "" "$INSTDIR\orvessa-convert.exe"
  WriteRegStr HKCU "${APP_PATHS_KEY}" "Path" "$INSTDIR"

  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "Plate solution"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\orvessa.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\orvessa.exe" "%1"'
  !insertmacro OpenWith ".wcs"
  !insertmacro OpenWith ".fits"
  !insertmacro OpenWith ".fit"
  ReadRegStr $0 HKCU "Software\Classes\.wcs" ""
  ${If} $0 == ""
    WriteRegStr HKCU "Software\Classes\.wcs" "" "${PROGID}"
  ${EndIf}
  ; SHCNE_ASSOCCHANGED: Explorer reads the associations anew.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  !include "${FILES}/uninstall.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Orvessa.lnk"
  Call un.RemoveFromPath
  DeleteRegKey HKCU "${APP_PATHS_KEY}"
  !insertmacro NoLongerOpenWith ".wcs"
  !insertmacro NoLongerOpenWith ".fits"
  !insertmacro NoLongerOpenWith ".fit"
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
