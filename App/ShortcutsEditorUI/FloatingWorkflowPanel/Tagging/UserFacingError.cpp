/*
 * Turns a failure's kind into the sentence the panel shows, with the underlying error's
 * description filled in for the three kinds that carry one.
 */
#include "UserFacingError.h"

#include "Plinth/Localization/Localized.h"

QString UserFacingError::message() const {
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // without a message.
    switch (m_kind) {
    case Kind::loadingFailed:
        // The description is put in after the lookup, so a translation may place %1 wherever its
        // grammar needs it.
        return localized(
                   "shortcutsEditor.tagging.error.loadFailed", "Failed to load workflow tags: %1",
                   "Error shown in the floating Shortcuts-editor panel when existing workflow tags cannot "
                   "be loaded. The interpolated value is the underlying database error description.")
            .arg(m_detail);
    case Kind::saveFailed:
        return localized(
                   "shortcutsEditor.tagging.error.saveFailed", "Failed to save tag: %1",
                   "Error shown in the floating Shortcuts-editor panel when a new workflow tag cannot be "
                   "saved. The interpolated value is the underlying database error description.")
            .arg(m_detail);
    case Kind::deleteFailed:
        return localized("shortcutsEditor.tagging.error.deleteFailed", "Failed to delete tag: %1",
                         "Error shown in the floating Shortcuts-editor panel when an existing workflow tag "
                         "cannot be deleted. The interpolated value is the underlying database error "
                         "description.")
            .arg(m_detail);
    // This kind and the next carry no detail, and their texts have no placeholder to fill.
    case Kind::noWorkflowSelected:
        return localized("shortcutsEditor.tagging.error.noWorkflowSelected", "No workflow selected",
                         "Error shown in the floating Shortcuts-editor panel when saving a tag is attempted "
                         "without an active workflow.");
    case Kind::duplicateTag:
        return localized("shortcutsEditor.tagging.error.duplicateTag", "This tag already exists",
                         "Error shown in the floating Shortcuts-editor panel when the user tries to add a "
                         "workflow tag identical to an existing tag.");
    }
    // Reached only if m_kind holds none of the named values.
    return {};
}
