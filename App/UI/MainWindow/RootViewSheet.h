#pragma once

// The sheets the main window's root view can present over its tabs; it presents none of its own.
enum class RootViewSheet { none };
