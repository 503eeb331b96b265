/*
 * The live default answers at once that no workflow is shown; the test default is left
 * unimplemented, so a test that reaches the question supplies its own client.
 */
#include "EditorWorkflowClient.h"

#include "Reducer/Unimplemented.h"

namespace {

Concurrency::Task<std::optional<QString>> noEditorFollowed() {
    co_return std::nullopt;
}

} // namespace

EditorWorkflowClient EditorWorkflowClientKey::liveValue() {
    return {[] { return noEditorFollowed(); }};
}

EditorWorkflowClient EditorWorkflowClientKey::testValue() {
    return {Reducer::unimplemented<Concurrency::Task<std::optional<QString>>()>(
        "EditorWorkflowClient.shownWorkflowID")};
}
