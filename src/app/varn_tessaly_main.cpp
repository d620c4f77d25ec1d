// Varn Tessaly: frames photos, lays them out and prints them. One optional argument: a project file.

#include <QApplication>

#include "app/ZembraApp.h"
#include "main/DlgZembra.h"
#include "main/ProjectFile.h"

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("varn-tessaly");
    QApplication::setApplicationDisplayName(vt::kProductName);

    // Qt has taken its own options out of the command line; what is left is ours.
    std::vector<std::string> arguments;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) arguments.push_back(args[i].toStdString());

    vt::CZembraApp& app = vt::App();
    app.InitInstance(arguments, vt::CZembraApp::Environment::FromSystem(), vt::RegistryStore::User());
    if (!app.projectPath.empty() && !vt::Settings().tempFolder.empty())
        vt::UnpackProject(app.projectPath, vt::Settings().tempFolder + vt::kOpenWorkFolder, app.projectFiles);

    int code = 0;
    {
        vt::DlgZembra window(QString::fromStdString(app.title));
        window.show();
        code = QApplication::exec();
    }
    app.ExitInstance();
    return code;
}
