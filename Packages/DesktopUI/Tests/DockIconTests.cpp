/*
 * Checks DockIcon against a fake shared workspace: hide() must set the Accessory policy and show()
 * the Regular one, with isVisible() following and repeated calls changing nothing.
 */
#include <gtest/gtest.h>

#include "DesktopUI/DockIcon.h"
#include "Platform/Workspace/FakeWorkspace.h"

using Platform::ActivationPolicy;
using Platform::FakeWorkspace;
using Platform::Workspace;

namespace {

class DockIconTest : public ::testing::Test {
protected:
    // DockIcon takes no workspace argument, so the fake must be the shared one before the test
    // body runs; TearDown() clears it so that it does not stay installed after the test.
    void SetUp() override { Workspace::setShared(m_workspace); }
    void TearDown() override { Workspace::setShared(nullptr); }

    std::shared_ptr<FakeWorkspace> m_workspace = std::make_shared<FakeWorkspace>();
};

} // namespace

TEST_F(DockIconTest, SwitchesTheActivationPolicyAndTheLastCallWins) {
    DockIcon::hide();
    EXPECT_EQ(m_workspace->activationPolicy(), ActivationPolicy::Accessory);
    EXPECT_FALSE(DockIcon::isVisible());
    DockIcon::hide();
    EXPECT_FALSE(DockIcon::isVisible());

    DockIcon::show();
    EXPECT_EQ(m_workspace->activationPolicy(), ActivationPolicy::Regular);
    EXPECT_TRUE(DockIcon::isVisible());
    DockIcon::show();
    EXPECT_TRUE(DockIcon::isVisible());

    // Two windows asked for the icon, one closes: no counting, the icon goes.
    DockIcon::show();
    DockIcon::hide();
    EXPECT_FALSE(DockIcon::isVisible());
}
