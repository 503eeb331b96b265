/*
 * Drives the open panel through the real dialog: begin() shows it, shownFileDialog() finds it
 * among the top-level widgets, and the test then accepts or rejects it as a user would. Answers
 * are collected in a vector, so a completion that ran twice would be noticed as well as one that
 * never ran.
 */
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include "Platform/Panels/FileDialogOpenPanel.h"
#include "Platform/Panels/Tests/ShownFileDialog.h"
#include "TestSupport/TemporaryHome.h"

using namespace Platform;

namespace {

// Asks for folders only, with every text filled in; without a selected item the dialog opens with
// nothing preselected.
OpenPanelRequest folderRequest(const QString& folder, const QString& selectedItem = {}) {
    OpenPanelRequest request;
    request.startingFolder = folder;
    request.selectedItem = selectedItem;
    request.canChooseDirectories = true;
    request.canChooseFiles = false;
    request.message = QStringLiteral("Please grant access to the pre-selected folder");
    request.prompt = QStringLiteral("Grant access");
    return request;
}

} // namespace

TEST(FileDialogOpenPanel, ShowsADirectoryPickerWithTheRequestedTextsAndSelectionWithoutBlocking) {
    const QString library = TestSupport::currentHome().home() + QStringLiteral("/Library");
    const QString folder = library + QStringLiteral("/Shortcuts");
    // The folder has to exist before the dialog can select it. The sibling made next gives the
    // selection something to get wrong.
    QDir().mkpath(folder);
    QDir().mkpath(library + QStringLiteral("/Other"));
    std::vector<OpenPanelResult> answers;
    FileDialogOpenPanel panel;
    panel.begin(folderRequest(library, QStringLiteral("Shortcuts")),
                [&](const OpenPanelResult& result) { answers.push_back(result); });

    QFileDialog* dialog = shownFileDialog();
    ASSERT_NE(dialog, nullptr);
    // No answer may have arrived while the dialog is still open.
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(dialog->windowTitle(), QGuiApplication::applicationDisplayName());
    EXPECT_NE(dialog->windowTitle(), QStringLiteral("Find Directory"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), library);
    EXPECT_EQ(dialog->selectedFiles(), QStringList{folder});
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Grant access"));
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("openPanelMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Please grant access to the pre-selected folder"));
    EXPECT_TRUE(message->isVisible());

    // QFileDialog declares accept() protected, so it is called by name through the meta-object.
    // The call runs directly on this thread, so the answer is there on the next line.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].response, PanelResponse::OK);
    EXPECT_EQ(answers[0].path, folder);
}

TEST(FileDialogOpenPanel, CancellingAnswersCancelWithoutAPath) {
    std::vector<OpenPanelResult> answers;
    FileDialogOpenPanel panel;
    panel.begin(folderRequest(TestSupport::currentHome().home()),
                [&](const OpenPanelResult& result) { answers.push_back(result); });
    QFileDialog* dialog = shownFileDialog();
    ASSERT_NE(dialog, nullptr);
    // Emits finished before returning, so no event loop has to run before the answer is checked.
    dialog->reject();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].response, PanelResponse::Cancel);
    // A dialog in directory mode can report the viewed folder as selected even when cancelled;
    // that folder must not leak into the answer.
    EXPECT_EQ(answers[0].path, std::nullopt);
    EXPECT_EQ(static_cast<int>(PanelResponse::OK), 1);
}
