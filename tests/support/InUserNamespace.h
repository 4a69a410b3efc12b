#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

inline constexpr char kInUserNamespace[] = "ZARN_TEST_IN_USER_NAMESPACE";

// True in the run that RerunInUserNamespace starts.
inline bool InUserNamespace() { return qEnvironmentVariableIsSet(kInUserNamespace); }

// For a test that needs to mount: runs the current test again in a user and
// mount namespace of its own, where a plain user may mount a tmpfs. The
// outcome of that run becomes this test's; it is skipped where the kernel
// refuses the namespace.
inline void RerunInUserNamespace() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QLatin1String(kInUserNamespace), QStringLiteral("1"));
  run.setProcessEnvironment(environment);
  run.start(QStringLiteral("unshare"),
            {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
             QCoreApplication::applicationFilePath(),
             QStringLiteral("--gtest_filter=%1.%2")
                 .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
  if (!run.waitForStarted()) {
    GTEST_SKIP() << "unshare could not be started (util-linux)";
  }
  run.waitForFinished(60000);
  const QString output = QString::fromLocal8Bit(run.readAllStandardOutput());
  const QString errors = QString::fromLocal8Bit(run.readAllStandardError()).trimmed();
  if (run.exitCode() != 0 && errors.startsWith(QLatin1String("unshare:"))) {
    GTEST_SKIP() << "needs a user namespace to mount a file system, and " << errors.toStdString();
  }
  EXPECT_EQ(run.exitCode(), 0) << output.toStdString() << errors.toStdString();
  EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test."))) << output.toStdString();
}
