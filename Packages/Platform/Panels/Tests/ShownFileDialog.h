#pragma once

class QFileDialog;

// The file dialog this process shows now; nullptr when none is visible.
QFileDialog* shownFileDialog();
