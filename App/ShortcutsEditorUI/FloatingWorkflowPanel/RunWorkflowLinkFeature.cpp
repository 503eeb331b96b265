/*
 * A copy builds the link first, then replaces the clipboard's contents and raises showCopySuccess,
 * and returns an effect that sleeps and sends CopySuccessShownLongEnough, which lowers the flag.
 * The flag is both what the view shows and the guard against a second copy, so a raised flag
 * depends on that effect running to its end.
 */
#include "RunWorkflowLinkFeature.h"

#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"
#include "Reducer/Dependency.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/RunWorkflowLink.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/RunWorkflowLinkDependencies.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/QuilletDBClient.h"

namespace RunWorkflowLinkFeature {

namespace {

using Send = Reducer::Send<Action>;

Concurrency::Task<void> confirmCopy(Send send) {
    co_await Concurrency::sleep(copySuccessSeconds);
    // Cancellation may come during the sleep; the state is then left alone.
    if (!Concurrency::isCancelled()) {
        send(CopySuccessShownLongEnough{});
    }
}

} // namespace

Reducer::Effect<Action> reduce(State& state, const Action& action) {
    if (std::holds_alternative<CopySuccessShownLongEnough>(action)) {
        state.showCopySuccess = false;
        return Reducer::Effect<Action>::none();
    }
    // The button is disabled meanwhile; a copy that still arrives starts no second confirmation.
    if (state.showCopySuccess) {
        return Reducer::Effect<Action>::none();
    }
    const bool shiftHeld = Reducer::dependency<ModifierKeysKey>()->currentFlags().testFlag(
        Platform::System::ModifierFlag::Shift);
    const RunWorkflowLinkFormat preferred = Reducer::dependency<RunWorkflowLinkFormatKey>()();
    const QuilletDBClient db = Reducer::dependency<QuilletDBClientKey>();
    // The link is complete before the clipboard is cleared, so a lookup that throws leaves the old
    // contents and the flag as they were. With title preferred, Shift gives the id form, and the
    // reverse.
    const QString link = RunWorkflowLink::link(
        state.workflowID, shiftHeld ? RunWorkflowLinkFormats::other(preferred) : preferred,
        [&db](const QString& workflowID) -> std::optional<QString> {
            const auto info = db.getWorkflowInfo(workflowID);
            return info ? std::optional(info->name) : std::nullopt;
        });
    const auto pasteboard = Reducer::dependency<GeneralPasteboardKey>();
    pasteboard->clearContents();
    pasteboard->setString(link);
    state.showCopySuccess = true;
    return Reducer::Effect<Action>::run(confirmCopy);
}

} // namespace RunWorkflowLinkFeature
