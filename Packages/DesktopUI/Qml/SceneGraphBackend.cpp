/*
 * Chooses between Qt Quick's default renderer and its software one. The facts are gathered from
 * environment variables and the X11 connection, then judged by a function that depends on nothing
 * but those facts, so the decision can be exercised without a display. The graphics API is touched
 * only when software wins.
 */
#include "SceneGraphBackend.h"

#include <memory>

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("SceneGraphBackend")

namespace SceneGraphBackend {

namespace {

// The X server's extensions; none when the display cannot be asked.
QStringList extensionsOf(xcb_connection_t* connection) {
    QStringList names;
    // The reply is allocated with malloc and belongs to the caller, so free releases it on every
    // path.
    const std::unique_ptr<xcb_list_extensions_reply_t, decltype(&free)> reply(
        xcb_list_extensions_reply(connection, xcb_list_extensions(connection), nullptr), &free);
    if (!reply) {
        return names;
    }
    for (auto it = xcb_list_extensions_names_iterator(reply.get()); it.rem > 0; xcb_str_next(&it)) {
        // X11 names carry a length and no terminating zero, so the length must be passed.
        names << QString::fromLatin1(xcb_str_name(it.data), xcb_str_name_length(it.data));
    }
    return names;
}

bool isSet(const char* variable) {
    // Unset, empty and "0" all count as not set.
    return !qEnvironmentVariableIsEmpty(variable) && qgetenv(variable) != "0";
}

} // namespace

bool prefersSoftware(const DisplayFacts& facts) {
    // Tested first, so a renderer named in the environment wins even over forced software GL.
    if (!facts.isX11 || facts.chosenByEnvironment) {
        return false;
    }
    if (facts.softwareGLForced) {
        return true;
    }
    // No direct rendering: Mesa draws in software. NVIDIA's own driver renders directly without either.
    const bool direct = facts.extensions.contains(QStringLiteral("DRI3")) ||
                        facts.extensions.contains(QStringLiteral("DRI2")) ||
                        facts.extensions.contains(QStringLiteral("NV-GLX"));
    // A list with only "GLX" gives true, one with "DRI3" gives false; an empty list also gives
    // true.
    return !direct;
}

bool chooseForThisDisplay() {
    DisplayFacts facts;
    facts.chosenByEnvironment = isSet("QT_QUICK_BACKEND") || isSet("QSG_RHI_BACKEND");
    facts.softwareGLForced = isSet("LIBGL_ALWAYS_SOFTWARE");
    // The offscreen platform answers as an X11 application too, without a connection.
    const auto* x11 = qGuiApp != nullptr && QGuiApplication::platformName() == QLatin1String("xcb")
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    if (x11 != nullptr && x11->connection() != nullptr) {
        facts.isX11 = true;
        facts.extensions = extensionsOf(x11->connection());
    }
    if (!prefersSoftware(facts)) {
        return false;
    }
    QLOG_INFO(QStringLiteral("The display has no direct rendering: windows are drawn in software"));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

} // namespace SceneGraphBackend
