#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QString>

#include "DataTransformation/TaggedWorkflow.h"
#include "Platform/StatusItem/MenuModel.h"

// One titled section of the menu-bar menu. Workflows with a submenu name are gathered into submenus,
// which come first, sorted by name (in ranges of a hundred when there are more); the others follow at the
// section's top level, and a separator ends the section. An empty section says so instead.
class WorkflowSectionView {
public:
    // Called with the chosen item's workflow identifier.
    using ChooseWorkflow = std::function<void(const QString& workflowID)>;

    // The workflows in the order to show them; the title is shown as given.
    WorkflowSectionView(QString title, QList<TaggedWorkflow> workflows);

    const QString& title() const { return m_title; }
    const QList<TaggedWorkflow>& workflows() const { return m_workflows; }

    Platform::MenuItem menuItem(const ChooseWorkflow& choose) const;

private:
    std::vector<Platform::MenuItem> content(const ChooseWorkflow& choose) const;

    QString m_title;
    QList<TaggedWorkflow> m_workflows;
};
