#pragma once

#include <optional>
#include <tuple>

#include <QString>

#include "URLSchemeRouter/QueryItemCoding.h"

// The query of a "run-workflow" URL. Every item is optional, so any query decodes.
struct WorkflowParameters {
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> input;

    static constexpr auto queryItemFields() {
        return std::tuple{QueryItemField{"id", &WorkflowParameters::id},
                          QueryItemField{"title", &WorkflowParameters::title},
                          QueryItemField{"input", &WorkflowParameters::input}};
    }
};
