// The addresses the main window hands to the desktop (the first-run help page, the home and help
// links, the download page of the update offer), and the first run of two programs at once.

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "LoopbackServer.h"
#include "MainWindowFixture.h"
#include "main/ZembraControls.h"

extern char** environ;

namespace vt {
namespace {

using test::MainWindowFixture;

// What the window handed to the desktop, as text that a failure message can show.
std::vector<std::string> Texts(const std::vector<QString>& addresses) {
    std::vector<std::string> texts;
    for (const QString& a : addresses) texts.push_back(a.toStdString());
    return texts;
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? resolved : path;
}

// Help values from the registry store, and what the first start opens for each (empty: nothing).
TEST_F(MainWindowFixture, FirstRunOpensOnlyWebPagesAndTheProgramsOwnHelpPages) {
    MakeLibrary(1, 1);
    const std::string program = RealPath(dir.path());
    std::filesystem::create_directories(program + "/help");
    test::WriteFileText(program + "/help/index.html", "<p>help</p>");
    test::WriteFileText(program + "/help/notes.txt", "notes");
    test::TempDir elsewhere;
    test::WriteFileText(elsewhere.file("page.html"), "<p>not ours</p>");
    ASSERT_EQ(::symlink(elsewhere.file("page.html").c_str(), (program + "/help/link.html").c_str()), 0);
    const std::string page = "file://" + program + "/help/index.html";
    const struct {
        std::string help;
        std::string opened;
    } cases[] = {
        {"https://example.org/help/", "https://example.org/help/"},
        {" HTTP://example.org/a?b=1#c ", "HTTP://example.org/a?b=1#c"},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"file://" + elsewhere.file("page.html"), ""},
        {"file://" + program + "/help/../../" + std::filesystem::path(elsewhere.path()).filename().string() +
             "/page.html",
         ""},
        {"file://" + program + "/help/link.html", ""},  // a link out of the program's folder
        {"file://" + program + "/help/notes.txt", ""},  // not a page
        {"file://" + program + "/help/missing.html", ""},
        {"file://elsewhere.example.org" + program + "/help/index.html", ""},
        {page + "#start", page + "#start"},
        {"file://localhost" + program + "/help/index.html", page},
        {program + "/help/index.html", page},
        {"help/index.html", page},  // from the program's folder
        {"mailto:support@example.org", ""},
        {"javascript:alert(1)", ""},
        {"smb://server/share/x.html", ""},
        {"http:///etc/passwd", ""},
        {"https://example.org/\nhttps://example.com/", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.help);
        addressesOpened.clear();
        settings.help = c.help;
        registry->Write(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "0");
        Open();
        EXPECT_EQ(Texts(addressesOpened),
                  c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
        std::string marker;
        registry->Read(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", marker);
        EXPECT_EQ(marker, "1");
        window.reset();
    }
}

// The home and help links and the update offer's download page go by the same rule.
TEST_F(MainWindowFixture, LinksAndTheDownloadPageOpenOnlyWebPages) {
    MakeLibrary(1, 1);
    test::LoopbackServer server(test::LoopbackServer::Page("Varn Tessaly=4.4.0;"));
    for (const bool web : {false, true}) {
        SCOPED_TRACE(web);
        addressesOpened.clear();
        settings.home = web ? "https://example.org/" : "file:///etc/passwd";
        settings.help = web ? "https://example.org/help/" : "smb://server/help";
        settings.download = web ? "https://example.org/download/" : "file:///etc/shadow";
        settings.updateCheck = server.Address();
        test::BoxAnswers answers({kIdYes});
        Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.asked.empty(); }, 20000));
        Click(zembra::kTabs[kModeAbout].id);
        Click(zembra::kIdHomeLink);
        Click(zembra::kIdHelpLink);
        const std::vector<std::string> expected =
            web ? std::vector<std::string>{"https://example.org/download/", "https://example.org/",
                                           "https://example.org/help/"}
                : std::vector<std::string>{};
        EXPECT_EQ(Texts(addressesOpened), expected);
        window.reset();
    }
}

// A version of 3,000 characters on the update server: the question stays on the screen, wrapped,
// and still ends with the question.
TEST_F(MainWindowFixture, AnOverlongOfferedVersionStaysOnTheScreen) {
    MakeLibrary(1, 1);
    test::LoopbackServer server(test::LoopbackServer::Page("Varn Tessaly=" + std::string(3000, '7') + ";"));
    settings.updateCheck = server.Address();
    settings.version = "4.3.2";
    auto seen = std::make_shared<std::optional<std::pair<QRect, QString>>>();
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, seen] {
        auto* box = qobject_cast<MessageBoxDlg*>(QApplication::activeModalWidget());
        if (!box) return;
        poll->stop();
        poll->deleteLater();
        *seen = std::make_pair(QRect(box->pos(), box->size()), box->messageLabel()->text());
        box->grab().save(QString::fromStdString(test::ArtifactsDir() + "/update-offer-long-version.png"));
        box->cancelButton()->click();
    });
    poll->start(10);
    DlgZembra& w = Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen->has_value(); }, 20000));
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains((*seen)->first))
        << (*seen)->first.width() << " wide, the screen " << screen.width();
    EXPECT_TRUE((*seen)->second.startsWith("This product has the newest version\n777"));
    EXPECT_TRUE((*seen)->second.endsWith("download it right now?"));
    EXPECT_TRUE(addressesOpened.empty());
}

// Two programs started together over one registry store: only one of them opens the help page.
// The test runs itself as the programs (the environment variable tells a copy it is one), and
// lets them construct their windows at the same moment.
constexpr const char* kInstanceFolder = "VT_FIRST_RUN_INSTANCE";

TEST_F(MainWindowFixture, ProgramsStartedTogetherOpenTheFirstRunHelpOnce) {
    const char* shared = std::getenv(kInstanceFolder);
    if (shared) {
        // One of the programs: ready, then held until all are, then its window.
        registry = std::make_unique<RegistryStore>(std::string(shared) + "/registry.ini");
        WriteFolders();
        const int ready = std::atoi(std::getenv("VT_READY_FD")), go = std::atoi(std::getenv("VT_GO_FD"));
        ASSERT_EQ(::write(ready, "r", 1), 1);
        char c;
        while (::read(go, &c, 1) > 0) {
        }
        window = std::make_unique<DlgZembra>(app, settings, *registry, Services());
        std::string lines;
        for (const QString& a : addressesOpened) lines += a.toStdString() + "\n";
        const int record =
            ::open((std::string(shared) + "/opened").c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
        ASSERT_EQ(::write(record, lines.data(), lines.size()), ssize_t(lines.size()));
        ::close(record);
        return;
    }

    RegistryStore store(dir.file("shared/registry.ini"));
    ASSERT_TRUE(store.Write(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "0"));
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(std::string(kInstanceFolder) + "=" + dir.file("shared"));
    env.push_back("VT_READY_FD=" + std::to_string(ready[1]));
    env.push_back("VT_GO_FD=" + std::to_string(go[0]));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string self = RealPath("/proc/self/exe"),
                filter = std::string("--gtest_filter=") + me->test_suite_name() + "." + me->name();
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&quiet, ready[0]);
    posix_spawn_file_actions_addclose(&quiet, go[1]);
    constexpr int kPrograms = 4;
    std::vector<pid_t> programs;
    for (int i = 0; i < kPrograms; ++i) {
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), &quiet, nullptr, argv, envp.data()), 0);
        programs.push_back(pid);
    }
    posix_spawn_file_actions_destroy(&quiet);
    ::close(ready[1]);
    ::close(go[0]);
    int readyCount = 0;
    for (pollfd p{ready[0], POLLIN, 0}; readyCount < kPrograms && ::poll(&p, 1, 60000) == 1;) {
        char c;
        if (::read(ready[0], &c, 1) != 1) break;
        ++readyCount;
    }
    ::close(go[1]);  // all go at once
    ::close(ready[0]);
    for (pid_t pid : programs) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program failed";
    }
    EXPECT_EQ(readyCount, kPrograms);
    EXPECT_EQ(test::ReadFileText(dir.file("shared/opened")), "https://example.org/help/\n");
}

}  // namespace
}  // namespace vt
