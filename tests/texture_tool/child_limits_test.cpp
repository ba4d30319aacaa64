// The limits a child of LimitChild runs under, as the child's own shell
// reads them (ulimit): processor seconds, address space in KiB, core file
// size; and the one line for each way a child ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "process/child_end.h"
#include "process/child_limits.h"

namespace orvessa::process {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif

QString LimitsSeenByChild(const ChildLimits& limits) {
  QProcess child;
  LimitChild(child, limits);
  child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -t; ulimit -v; ulimit -c")});
  EXPECT_TRUE(child.waitForFinished(60000));
  return QString::fromLatin1(child.readAllStandardOutput());
}

TEST(ChildLimits, TheChildRunsUnderThem) {
  // 1 GiB is 1048576 KiB.
  const QString seen = LimitsSeenByChild({std::uint64_t{1} << 30, 7});
  EXPECT_EQ(seen.toStdString(), kAddressSpaceLimited ? "7\n1048576\n0\n" : "7\nunlimited\n0\n");
  // The defaults: 2 GiB and 60 s.
  const QString defaults = LimitsSeenByChild({});
  EXPECT_EQ(defaults.toStdString(), kAddressSpaceLimited ? "60\n2097152\n0\n" : "60\nunlimited\n0\n");
}

TEST(ChildEnd, EachEndHasItsLine) {
  struct Row {
    const char* name;
    QString line;
    const char* expected;
  };
  const Row rows[] = {
      {"signal", StoppedLine(QStringLiteral("m42.wcs"), 11), "m42.wcs could not be read: its reader stopped (signal 11)"},
      {"wall clock", TimedOutLine(QStringLiteral("/data/m 42.fits"), 60),
       "/data/m 42.fits could not be read: its reader took longer than 60 seconds and was stopped"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.line.toStdString(), row.expected) << row.name;

  QProcess missing;
  missing.start(QStringLiteral("/nonexistent/orvessa-texture"), {});
  EXPECT_FALSE(missing.waitForStarted());
  EXPECT_EQ(EndOf(missing).kind, ChildEnd::Kind::kNotStarted);
  EXPECT_EQ(NotStartedLine(QStringLiteral("/nonexistent/orvessa-texture"), missing).toStdString(),
            "the texture job cannot run: /nonexistent/orvessa-texture is missing");

  QProcess killed;
  killed.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")});
  ASSERT_TRUE(killed.waitForFinished(60000));
  EXPECT_EQ(EndOf(killed).kind, ChildEnd::Kind::kStopped);
  EXPECT_EQ(EndOf(killed).code, 11);

  QProcess exited;
  exited.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 65")});
  ASSERT_TRUE(exited.waitForFinished(60000));
  EXPECT_EQ(EndOf(exited).kind, ChildEnd::Kind::kExited);
  EXPECT_EQ(EndOf(exited).code, 65);
}

}  // namespace
}  // namespace orvessa::process

int main(int argc, char** argv) {
  // QProcess watches its children through an application's event dispatcher.
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
