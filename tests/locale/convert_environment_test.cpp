// orvessa-convert as users run it, against a Qt program (locale_peer) run
// with the same environment: the separator both take from LC_ALL,
// LC_NUMERIC and LANG, including a name that only the locale module
// answers; a converter without its module beside it; and the libraries the
// converter loads.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProcessRun {
  std::string out;
  std::string err;
  int code = -1;
};

std::string Contents(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char block[4096];
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

// Runs `words` with this process's environment less its locale variables,
// plus `variables` ("LANG=de_DE").
ProcessRun RunWith(const std::vector<std::string>& words, const std::vector<std::string>& variables) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with("LC_") && !entry.starts_with("LANG=") && !entry.starts_with("LANGUAGE=")) {
      environment.emplace_back(entry);
    }
  }
  environment.insert(environment.end(), variables.begin(), variables.end());
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);

  const int out = memfd_create("stdout", 0);
  const int err = memfd_create("stderr", 0);
  if (out < 0 || err < 0) throw std::runtime_error("memfd_create failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  ProcessRun run;
  run.out = Contents(out);
  run.err = Contents(err);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// "187,5000\n" -> ','
char SeparatorOfAnswer(const ProcessRun& run) { return run.out.size() > 3 ? run.out[3] : '\0'; }

struct Environment {
  const char* edge;
  std::vector<std::string> variables;
};

const Environment kEnvironments[] = {
    {"all_over_numeric_and_lang", {"LC_ALL=de_DE.UTF-8", "LC_NUMERIC=en_US.UTF-8", "LANG=en_US.UTF-8"}},
    {"all_point_over_comma_numeric", {"LC_ALL=en_US.UTF-8", "LC_NUMERIC=de_DE.UTF-8", "LANG=de_DE.UTF-8"}},
    {"numeric_over_lang", {"LC_NUMERIC=de_DE.UTF-8", "LANG=en_US.UTF-8"}},
    {"numeric_point_over_comma_lang", {"LC_NUMERIC=C", "LANG=de_DE.UTF-8"}},
    {"empty_all_is_unset", {"LC_ALL=", "LC_NUMERIC=fr_FR.UTF-8", "LANG=en_US.UTF-8"}},
    {"empty_numeric_is_unset", {"LC_NUMERIC=", "LANG=de_DE.UTF-8"}},
    {"lang_alone", {"LANG=pt_BR.UTF-8"}},
    {"other_categories_ignored", {"LC_MESSAGES=de_DE.UTF-8", "LC_MONETARY=de_DE.UTF-8", "LANG=en_GB.UTF-8"}},
    {"language_variable_ignored", {"LANGUAGE=de_DE:fr", "LANG=en_US.UTF-8"}},
    {"nothing_set", {}},
    {"all_empty", {"LC_ALL=", "LC_NUMERIC=", "LANG="}},
    {"modifier_through_the_module", {"LANG=de_DE@euro"}},
    {"script_through_the_module", {"LC_ALL=sr_Latn_RS.UTF-8"}},
    {"unknown_language", {"LANG=xx_YY.UTF-8"}},
};

void PrintTo(const Environment& c, std::ostream* os) { *os << c.edge; }

class ConverterEnvironment : public ::testing::TestWithParam<Environment> {};

TEST_P(ConverterEnvironment, GivesTheSeparatorAQtProgramReads) {
  const Environment& c = GetParam();
  const ProcessRun peer = RunWith({ORVESSA_LOCALE_PEER}, c.variables);
  ASSERT_EQ(peer.code, 0) << peer.err;
  ASSERT_EQ(peer.out.size(), 2u) << peer.out;
  const ProcessRun converter = RunWith({ORVESSA_CONVERT, "ra", "12", "30", "0"}, c.variables);
  ASSERT_EQ(converter.code, 0) << converter.err;
  EXPECT_EQ(converter.err, "");
  EXPECT_EQ(SeparatorOfAnswer(converter), peer.out[0]) << converter.out;
}

INSTANTIATE_TEST_SUITE_P(Variables, ConverterEnvironment, ::testing::ValuesIn(kEnvironments),
                         [](const auto& info) { return std::string(info.param.edge); });

// A converter copied where no module lies beside it: the table's names
// still work; a name that needs the module is one line and exit 69 (the
// program's "unavailable"), and --separator still serves.
class ConverterWithoutModule : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) / ("orvessa-no-module-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_ / "bin");
    program_ = (folder_ / "bin" / "orvessa-convert").string();
    std::filesystem::copy_file(ORVESSA_CONVERT, program_, std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
  std::string program_;
};

TEST_F(ConverterWithoutModule, AnswersTheTablesNames) {
  const ProcessRun run = RunWith({program_, "ra", "12", "30", "0"}, {"LANG=de_DE.UTF-8"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "187,5000\n");
}

TEST_F(ConverterWithoutModule, SaysSoForANameOnlyTheModuleReads) {
  const ProcessRun run = RunWith({program_, "ra", "12", "30", "0"}, {"LANG=sr_RS@latin"});
  EXPECT_EQ(run.code, 69);
  EXPECT_EQ(run.out, "");
  const std::string module = std::filesystem::path(folder_ / "libexec/orvessa/orvessa-locale.so").lexically_normal().string();
  EXPECT_EQ(run.err.rfind("orvessa-convert: the decimal separator of locale 'sr_RS@latin' cannot be read (" + module, 0), 0u)
      << run.err;
  EXPECT_NE(run.err.find("); give it with --separator\n"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;

  const ProcessRun given = RunWith({program_, "--separator=,", "ra", "12", "30", "0"}, {"LANG=sr_RS@latin"});
  EXPECT_EQ(given.code, 0) << given.err;
  EXPECT_EQ(given.out, "187,5000\n");
}

// The dynamic loader's own list (what ldd prints): no Qt, ICU nor GLib,
// whose start-up binding cost more than the conversion. Under an emulator
// (a cross build's qemu-user) the host's loader would list the emulator's.
TEST(ConverterLibraries, LoadNoQtIcuNorGlib) {
#ifdef ORVESSA_CONVERT_EMULATED
  GTEST_SKIP() << "orvessa-convert runs under an emulator here";
#endif
  const ProcessRun run = RunWith({ORVESSA_CONVERT, "ra", "12", "30", "0"}, {"LD_TRACE_LOADED_OBJECTS=1", "LANG=de_DE.UTF-8"});
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_NE(run.out.find("libc.so"), std::string::npos) << run.out;
  for (const char* library : {"libQt6", "libicu", "libglib", "libpcre2"}) {
    EXPECT_EQ(run.out.find(library), std::string::npos) << library << " in\n" << run.out;
  }
}

}  // namespace
