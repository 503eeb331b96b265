#include "MainWindow.h"

#include <vector>

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

#include "Concurrency/AsyncStream.h"
#include "Concurrency/Clock.h"
#include "Concurrency/Sleep.h"
#include "DesktopUI/DockIcon.h"
#include "DesktopUI/Qml/ViewEngine.h"
#include "DesktopUI/Qml/WindowFrameAutosave.h"
#include "DesktopUI/Qml/WindowPlacement.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/Log.h"
#include "Reducer/Store.h"
#include "State/AppState.h"
#include "UI/MainWindow/HomeTab/SetupModel.h"
#include "UI/MainWindow/HomeTab/TaggerActionRemovalModel.h"
#include "UI/MainWindow/RootViewModel.h"
#include "UI/MainWindow/RootViewTabInfo.h"

QUILLET_LOG_COMPONENT("MainWindow")

namespace {

QPointer<MainWindow>& sharedInstance() {
    static QPointer<MainWindow> instance;
    return instance;
}

std::optional<QRect>& screenAreaForTesting() {
    static std::optional<QRect> area;
    return area;
}

QUrl rootViewAddress() {
    return QUrl(QStringLiteral("qrc:/qt/qml/UI/MainWindow/RootView.qml"));
}

class RootViewIncubator : public QQmlIncubator {
public:
    explicit RootViewIncubator(std::function<void(Status)> changed)
        : QQmlIncubator(Asynchronous)
        , m_changed(std::move(changed)) {}

protected:
    void statusChanged(Status status) override { m_changed(status); }

private:
    std::function<void(Status)> m_changed;
};

// The screen the window is on, without its panels.
QRect availableArea(const QWindow& window) {
    if (screenAreaForTesting()) {
        return *screenAreaForTesting();
    }
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

} // namespace

struct MainWindow::Build {
    ~Build() {
        // What the incubation made so far goes before the window and the models it was made with.
        if (incubator) {
            incubator->clear();
        }
    }

    std::unique_ptr<QQuickView> window;
    RootViewModel* model = nullptr;
    // Owned by the window.
    QQmlComponent* component = nullptr;
    std::unique_ptr<RootViewIncubator> incubator;
    // The callers of prepare() waiting for the build to end.
    std::vector<Concurrency::AsyncStream<bool>::Continuation> waiting;
};

MainWindow& MainWindow::shared() {
    QPointer<MainWindow>& instance = sharedInstance();
    if (!instance) {
        // Owned by the application object, and ended as its event loop ends, while the input method and
        // the window system still serve the window's items.
        instance = new MainWindow(QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, instance,
                         [] { delete sharedInstance().data(); });
    }
    return *instance;
}

void MainWindow::setScreenAreaForTesting(std::optional<QRect> area) {
    screenAreaForTesting() = area;
}

void MainWindow::resetSharedForTesting() {
    delete sharedInstance().data();
}

MainWindow::MainWindow(QObject* parent)
    : QObject(parent)
    , m_dockIconRule([this] {
        if (isVisible()) {
            DockIcon::show();
        } else {
            DockIcon::hide();
        }
    })
    , m_frameSaver(frameKey, [this]() -> std::optional<QRect> {
        return m_window ? std::optional(m_window->geometry()) : std::nullopt;
    }) {}

MainWindow::~MainWindow() {
    m_frameSaver.flush();
    m_build.reset();
    // The view goes before the models its items read.
    m_window.reset();
}

void MainWindow::setWorkflows(ShortcutsWorkflowDependencies workflows) {
    m_workflows = std::move(workflows);
}

void MainWindow::setDockIconRule(std::function<void()> rule) {
    m_dockIconRule = std::move(rule);
}

void MainWindow::setTrayHostMissing(bool missing) {
    m_trayHostMissing = missing;
    if (m_model) {
        m_model->setTrayHostMissing(missing);
    }
}

void MainWindow::show(std::optional<RootViewTab> tab, bool center) {
    AppState& state = AppState::shared();
    if (tab && *tab != state.selectedTab()) {
        state.setSelectedTab(*tab);
    }
    DockIcon::show();
    if (!m_window && !m_build) {
        startBuilding();
    }
    if (m_build && m_build->component->isLoading()) {
        // What is left of the types is read at once.
        m_build->component->loadUrl(rootViewAddress(), QQmlComponent::PreferSynchronous);
    }
    if (m_build && m_build->incubator) {
        m_build->incubator->forceCompletion();
    }
    if (!m_window) {
        return;
    }
    if (tab) {
        resizeTo(*tab);
    }
    QLOG_INFO(QStringLiteral("Showing the main window on the tab ") + rawValue(state.selectedTab()));
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    if (center) {
        if (const QScreen* screen = m_window->screen()) {
            QRect frame = m_window->geometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_window->setGeometry(frame);
        }
    }
}

Concurrency::Task<void> MainWindow::prepare() {
    if (!m_window && !m_build) {
        startBuilding();
    }
    if (!m_build) {
        co_return;
    }
    // Nothing of this object is used after the wait: it may be gone by then.
    auto [built, continuation] = Concurrency::AsyncStream<bool>::make();
    // The build alone holds the producing side, so that its end, whatever ends it, ends the wait.
    m_build->waiting.push_back(std::move(continuation));
    co_await built.next();
}

bool MainWindow::isVisible() const {
    return m_window && m_window->isVisible();
}

void MainWindow::closeStrayWindows() {
    const QString appName = AppDetails::appName();
    QList<QWindow*> strays;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->size() == QSize(1, 1) && window->title() == appName) {
            strays << window;
        }
    }
    for (QWindow* window : strays) {
        window->close();
    }
}

void MainWindow::startBuilding() {
    QQmlEngine& engine = ViewEngine::shared();
    auto setupStore = std::make_shared<Reducer::Store<SetupFeature::State, SetupFeature::Action>>(
        SetupFeature::State{}, SetupFeature::reduce);
    auto build = std::make_unique<Build>();
    build->window = std::make_unique<QQuickView>(&engine, nullptr);
    QQuickView* window = build->window.get();
    auto* setup = new SetupModel(setupStore, window);
    auto* cleanup = new TaggerActionRemovalModel(m_workflows, window);
    auto* commands = new ApplicationCommands(
        ApplicationCommands::Addresses::live(),
        ApplicationCommands::liveActions([this] { show(RootViewTab::about); },
                                         [this] { show(RootViewTab::settings); }, [this] { show(); }),
        window);
    build->model = new RootViewModel(setup, cleanup, commands, window);
    build->model->setTrayHostMissing(m_trayHostMissing);

    window->setObjectName(windowIdentifier);
    window->setTitle(AppDetails::appName());
    window->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    build->component = new QQmlComponent(&engine, window);
    m_build = std::move(build);
    // The view's types are read on the engine's loader thread; its creation starts once they are.
    connect(m_build->component, &QQmlComponent::statusChanged, this, &MainWindow::startCreating);
    m_build->component->loadUrl(rootViewAddress(), QQmlComponent::Asynchronous);
    startCreating();
}

void MainWindow::startCreating() {
    if (!m_build || m_build->incubator || m_build->component->isLoading()) {
        return;
    }
    if (!m_build->component->isReady()) {
        abandonBuilding();
        return;
    }
    m_build->incubator = std::make_unique<RootViewIncubator>([this](QQmlIncubator::Status status) {
        if (status == QQmlIncubator::Ready) {
            finishBuilding();
        } else if (status == QQmlIncubator::Error) {
            abandonBuilding();
        }
    });
    m_build->incubator->setInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(m_build->model)}});
    m_build->component->create(*m_build->incubator);
}

void MainWindow::finishBuilding() {
    const std::shared_ptr<Build> build(std::move(m_build));
    std::unique_ptr<QQuickView> window = std::move(build->window);
    window->setContent(rootViewAddress(), build->component, build->incubator->object());

    const RootViewTabInfo home = tabInfo(RootViewTab::home, false);
    QRect frame(0, 0, home.preferredWidth, home.preferredHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        frame.moveCenter(screen->availableGeometry().center());
    }
    // A frame kept at another scale or screen arrangement comes back on screen. The platform's window
    // knows the frame around it where the platform draws one.
    window->create();
    window->setGeometry(WindowPlacement::fittedContent(savedFrame().value_or(frame), window->frameMargins(),
                                                       availableArea(*window)));

    connect(window.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            closed();
        }
    });
    for (auto changed :
         {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged}) {
        connect(window.get(), changed, this, [this] {
            // The window manager's title bar and borders are known once it has framed the window, which
            // moves it: the window is fitted again with them.
            if (m_window && m_window->frameMargins() != m_frameMargins) {
                m_frameMargins = m_window->frameMargins();
                resizeTo(AppState::shared().selectedTab());
            }
            m_frameSaver.frameChanged();
        });
    }
    connect(&AppState::shared(), &AppState::selectedTabChanged, this,
            [this] { resizeTo(AppState::shared().selectedTab()); });
    m_model = build->model;
    m_window = std::move(window);
    // The root view appears at the selected tab's size.
    resizeTo(AppState::shared().selectedTab());
    endBuild(build);
}

void MainWindow::endBuild(const std::shared_ptr<Build>& build) {
    for (const auto& waiting : build->waiting) {
        waiting.finish();
    }
    // The incubator ends once its own call, which reported the end, has returned.
    Concurrency::clock().post([build] {});
}

void MainWindow::abandonBuilding() {
    const std::shared_ptr<Build> build(std::move(m_build));
    for (const QQmlError& error :
         build->incubator ? build->incubator->errors() : build->component->errors()) {
        QLOG_ERROR(QStringLiteral("The main window cannot be built: ") + error.toString());
    }
    endBuild(build);
}

void MainWindow::resizeTo(RootViewTab tab) {
    if (!m_window) {
        return;
    }
    const RootViewTabInfo info = tabInfo(tab, false);
    const QRect frame = m_window->geometry();
    const QSize wanted(info.preferredWidth, info.preferredHeight);
    // Not resizable by the user: the tab decides, within what the screen has; the page scrolls the rest.
    const QRect fitted = WindowPlacement::fittedContent(
        QRect(frame.x() - (wanted.width() - frame.width()) / 2, frame.y(), wanted.width(), wanted.height()),
        m_window->frameMargins(), availableArea(*m_window));
    m_window->setMinimumSize(fitted.size());
    m_window->setMaximumSize(fitted.size());
    m_window->setGeometry(fitted);
}

std::optional<QRect> MainWindow::savedFrame() const {
    return WindowFrameAutosave::restore(frameKey);
}

void MainWindow::closed() {
    QLOG_INFO(QStringLiteral("Main window closed"));
    m_frameSaver.flush();
    // The window's own close ends first; the release-notes window may still be open.
    Concurrency::delayedTask(dockIconDelay, [this] { m_dockIconRule(); }).boundTo(this);
}
