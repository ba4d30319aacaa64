// Lists the visible top-level windows of the Wine session as Windows sees
// them, one a line, for the run of the installed program under Wine:
//   "title|owner's title|frame buttons|stacking|x,y,w,h|input"
// frame buttons: "min", "max" for WS_MINIMIZEBOX and WS_MAXIMIZEBOX, "-"
// for neither; stacking: "topmost" (WS_EX_TOPMOST) or "-"; a window with
// an owner has no task-bar button of its own unless WS_EX_APPWINDOW, which
// adds "appwindow". The rectangle is the outer one (GetWindowRect); input
// is "enabled", or "disabled" while a modal window blocks it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Title(HWND window) {
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  char utf8[2048] = "";
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

BOOL CALLBACK Print(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const HWND owner = GetWindow(window, GW_OWNER);
  char buttons[32];
  std::snprintf(buttons, sizeof buttons, "%s%s%s", (style & WS_MINIMIZEBOX) ? "min " : "",
                (style & WS_MAXIMIZEBOX) ? "max " : "", (exStyle & WS_EX_APPWINDOW) ? "appwindow " : "");
  if (buttons[0] == '\0') std::snprintf(buttons, sizeof buttons, "-");
  RECT r{};
  GetWindowRect(window, &r);
  std::printf("%s|%s|%s|%s|%ld,%ld,%ld,%ld|%s\n", Title(window).c_str(), owner ? Title(owner).c_str() : "",
              buttons, (exStyle & WS_EX_TOPMOST) ? "topmost" : "-", r.left, r.top, r.right - r.left,
              r.bottom - r.top, IsWindowEnabled(window) ? "enabled" : "disabled");
  return TRUE;
}

}  // namespace

int main() {
  EnumWindows(Print, 0);
  return 0;
}
