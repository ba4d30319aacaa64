#include <windows.h>

#include <QProcess>

#include "process/child_limits.h"

namespace orvessa::process {

void LimitChild(QProcess& process, const ChildLimits& limits) {
  // A job object holds the limits; it is closed, and the child ended with
  // it, when the child has finished or the QProcess goes.
  QObject::connect(&process, &QProcess::started, &process, [&process, limits] {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_PROCESS_TIME | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    info.ProcessMemoryLimit = static_cast<SIZE_T>(limits.addressSpaceBytes);
    info.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = LONGLONG{limits.cpuSeconds} * 10'000'000;
    HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(process.processId()));
    if (child == nullptr || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info) ||
        !AssignProcessToJobObject(job, child)) {
      if (child != nullptr) CloseHandle(child);
      CloseHandle(job);
      return;
    }
    CloseHandle(child);
    QObject::connect(&process, &QProcess::finished, &process, [job] { CloseHandle(job); },
                     Qt::SingleShotConnection);
  });
}

}  // namespace orvessa::process
