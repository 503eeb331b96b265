/*
 * Runs the save panel with its real dialog, once accepted and once rejected, and checks what
 * reaches the completion. The dialog is found through shownFileDialog(), since begin() returns no
 * handle to it. Both tests collect the answers in a vector to make sure exactly one arrives.
 */
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include "Platform/Panels/FileDialogSavePanel.h"
#include "Platform/Panels/Tests/ShownFileDialog.h"
#include "TestSupport/TemporaryHome.h"

using namespace Platform;

namespace {

// Shared by both tests. The proposed name already ends in the default suffix, so an accepted path
// should carry .html once, not twice.
SavePanelRequest reportRequest() {
    SavePanelRequest request;
    request.title = QStringLiteral("Save diagnostic report");
    request.message = QStringLiteral("Please save it to your desktop, then add it to your email.");
    request.startingFolder = TestSupport::currentHome().home() + QStringLiteral("/Desktop");
    request.proposedName = QStringLiteral("Quillet-Diagnostics-Report.html");
    request.nameFilters = {QStringLiteral("HTML (*.html *.htm)")};
    request.defaultSuffix = QStringLiteral("html");
    return request;
}

} // namespace

TEST(FileDialogSavePanel, ProposesTheNameInTheStartingFolderAndAnswersTheChosenPath) {
    std::vector<SavePanelResult> answers;
    FileDialogSavePanel panel;
    panel.begin(reportRequest(), [&](const SavePanelResult& result) { answers.push_back(result); });

    QFileDialog* dialog = shownFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(answers.empty()) << "begin() does not wait for the answer";
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The dialog has no parent, so this is what makes it block the application's other windows.
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save diagnostic report"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("HTML (*.html *.htm)")});
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("savePanelMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Please save it to your desktop, then add it to your email."));

    // Called by name because accept() is protected in QFileDialog; it finishes the dialog before
    // returning, so the answer can be checked right away.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].response, PanelResponse::OK);
    // Accepting without changes joins the starting folder and the proposed name into an absolute
    // path.
    EXPECT_EQ(answers[0].path,
              TestSupport::currentHome().home() + QStringLiteral("/Desktop/Quillet-Diagnostics-Report.html"));
}

TEST(FileDialogSavePanel, CancellingAnswersNothing) {
    std::vector<SavePanelResult> answers;
    FileDialogSavePanel panel;
    panel.begin(reportRequest(), [&](const SavePanelResult& result) { answers.push_back(result); });
    QFileDialog* dialog = shownFileDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    // The completion still runs after a cancel, once, so a caller waiting for it isn't left
    // hanging.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].response, PanelResponse::Cancel);
    // The name proposed in the dialog must not come back as a path.
    EXPECT_EQ(answers[0].path, std::nullopt);
}
