// The quillet program. A start while Quillet runs only hands its request to the running instance, so this
// program links little more than Qt Core; the application, with the GUI and its libraries, is a module it
// loads only when no instance took the request.
#include <QString>

#include "ApplicationMain.h"
#include "Platform/ProgramModules/ProgramModule.h"
#include "Shell/HandOver.h"

int main(int argc, char** argv) {
    if (const auto status = HandOver::beforeStarting(argc, argv)) {
        return *status;
    }
    auto application = Platform::ProgramModule::loadBesideProgram(QUILLET_APPLICATION_MODULE);
    const auto run = application.function<int(int, char**)>(quilletApplicationMainName);
    if (run == nullptr) {
        HandOver::printLine(QStringLiteral("cannot load the application: ") +
                            QString::fromStdString(application.problem()));
        return 1;
    }
    return run(argc, argv);
}
