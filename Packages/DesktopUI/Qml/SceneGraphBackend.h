#pragma once

#include <QStringList>

// Where the windows are drawn. On a display without direct rendering, Mesa's OpenGL is its software
// rasteriser: loading it and compiling each shader through LLVM stalls a window's first open for seconds
// and adds about 100 MB. Qt Quick's own software renderer draws the same views (they use no shader
// effects) in a fraction of that. A display that renders directly, or the proprietary GL of another
// vendor, keeps OpenGL. Main thread.
namespace SceneGraphBackend {

// What decides the choice, read from the process's environment and its display.
struct DisplayFacts {
    bool isX11 = false;
    // The X server's extensions.
    QStringList extensions;
    // QT_QUICK_BACKEND or QSG_RHI_BACKEND: the user chose, and is followed.
    bool chosenByEnvironment = false;
    // LIBGL_ALWAYS_SOFTWARE: Mesa is told to rasterise in software on any display.
    bool softwareGLForced = false;
};

bool prefersSoftware(const DisplayFacts& facts);

// Reads the facts of this process and, when it prefers software, makes Qt Quick draw in software. Before
// the first Qt Quick window is made. Returns whether it chose software.
bool chooseForThisDisplay();

} // namespace SceneGraphBackend
