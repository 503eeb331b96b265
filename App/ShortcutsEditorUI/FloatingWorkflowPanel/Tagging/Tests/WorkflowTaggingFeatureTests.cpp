/*
 * Runs the tagging reducer in a test store against a tag database in memory, checking state
 * changes, the actions that follow and what gets written. The fixture hands the store a database
 * client, a sorter and an editor client; the first and last look into objects the test shares, so
 * a test can change their answers while a store is running. A typical test fills the database,
 * builds the store, loads a workflow and then sends actions. Sends and receives state the expected
 * change of state, and one without a change function expects none. Tag reads and deletions run on
 * workers, so their outcome arrives as a later action that the test has to receive.
 */
#include <atomic>
#include <memory>
#include <ostream>

#include <QThread>
#include <QThreadPool>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DatabaseSetup/QuilletDB/QuilletDBError.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Reducer/Testing/TestStore.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/EditorWorkflowClient.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/InstalledAppsDependency.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/QuilletDBClient.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/TagSorter.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/WorkflowTaggingFeature.h"

using namespace Qt::StringLiterals;
using namespace WorkflowTaggingFeature;

namespace WorkflowTaggingFeature {
// Readable failures: the fields a test looks at.
void PrintTo(const State& state, std::ostream* out) {
    *out << "{tags: [";
    // GoogleTest finds PrintTo by argument-dependent lookup, which is why it sits in the namespace
    // of State. Absent numbers print as -1 and absent texts as "-". The available apps, the
    // selected app and the read-only flag aren't printed, so two states that differ in those alone
    // look the same in a failure message.
    for (const auto& tag : state.currentTags) {
        *out << tag.compositeKey().toStdString() << " ";
    }
    *out << "], deleting: " << state.deletingTagID.value_or(-1)
         << ", error: " << state.errorMessage.value_or(u"-"_s).toStdString()
         << ", adding: " << state.isAddingNewTag << ", loading: " << state.isLoading << ", submenu: \""
         << state.submenuText.toStdString() << "\", pk: " << state.workflowPK.value_or(-1)
         << ", workflow: " << state.workflowID.value_or(u"-"_s).toStdString() << "}";
}
} // namespace WorkflowTaggingFeature

namespace {

using Store = Reducer::TestStore<State, Action>;

// One fixed time in UTC, so tags built by separate calls carry equal timestamps.
const QDateTime taggedAt(QDate(2025, 5, 6), QTime(7, 8, 9), QTimeZone::utc());

// The workflow key is fixed at 7, which is A's, even for a tag of B, whose key is 8. The fake
// database selects tags by workflowID, so this makes no difference to its reads.
WorkflowTag storedTag(qint64 id, const QString& workflowID, std::optional<QString> target,
                      std::optional<QString> submenu) {
    return {id, workflowID, 7, std::move(target), std::move(submenu), taggedAt, taggedAt};
}

// A tag database in memory: workflows by identifier, their tags, and failures on request.
struct FakeDatabase {
    // The numbers are the keys a load is expected to put into workflowPK, 7 for A and 8 for B. An
    // identifier without an entry here makes the client answer nullopt.
    std::map<QString, WorkflowInfo> workflows{{u"A"_s, {7, u"Resize Image"_s}},
                                              {u"B"_s, {8, u"Word Count"_s}}};
    std::vector<WorkflowTag> tags;
    // Holds just what the create closure stored, so a test can tell a write from the tags it put
    // into the list above itself.
    std::vector<WorkflowTag> created;
    // Makes the lookup of the workflow throw; the closure that reads the tags doesn't look at this
    // flag.
    bool failReads = false;
    bool failDeletes = false;
    bool failCreates = false;
    bool readOnly = false;
    // Atomic because a worker writes it and the test's thread reads it. Null means that no read
    // has run.
    std::atomic<QThread*> readOnThread = nullptr;
    std::atomic<QThread*> deletedOnThread = nullptr;
    // The deletions told to the menu and the export, by id.
    std::vector<qint64> deletionsTold;

    // One error serves for the failing lookup, create and delete. Its description is the "Quillet
    // couldn't connect to its database." that the tests expect behind the feature's own prefix.
    static void fail() { throw ErrorException(toError(QuilletDBError::connectionFailed)); }

    // Takes the shared pointer that owns this object, since the closures work through self and
    // keep the database alive with it. They read the flags when called, so a test can switch a
    // failure on or off after the store is built. The closures are matched to the client's members
    // by position, so their order matters.
    QuilletDBClient client(const std::shared_ptr<FakeDatabase>& self) const {
        return {
            [self](const QString& workflowID) -> std::optional<WorkflowInfo> {
                if (self->failReads) {
                    fail();
                }
                const auto found = self->workflows.find(workflowID);
                return found == self->workflows.end() ? std::nullopt : std::optional(found->second);
            },
            // The tags as they are when the load asks; the read itself runs on a worker.
            [self](const QString& workflowID) {
                std::vector<WorkflowTag> result;
                std::copy_if(self->tags.begin(), self->tags.end(), std::back_inserter(result),
                             [&](const WorkflowTag& tag) { return tag.workflowID == workflowID; });
                // The result is captured by value, so the worker hands back its own copy and
                // doesn't read the shared list while the test's thread may be changing it.
                return [self, result] {
                    self->readOnThread = QThread::currentThread();
                    return result;
                };
            },
            [self](const QString& workflowID, const std::optional<QString>& target,
                   const std::optional<QString>& submenu) {
                // Optionals are compared as a whole: absent equals absent but not an empty text. A
                // new tag therefore has to leave a missing submenu absent to be found as a
                // duplicate.
                return std::any_of(self->tags.begin(), self->tags.end(), [&](const WorkflowTag& tag) {
                    return tag.workflowID == workflowID && tag.targetBundleID == target &&
                           tag.submenu == submenu;
                });
            },
            [self](const WorkflowTag& tag) {
                if (self->failCreates) {
                    fail();
                }
                WorkflowTag stored = tag;
                // Created tags count up from 100, so the first gets 100 and the second 101, apart
                // from the small ids the tests give their own tags.
                stored.id = 100 + static_cast<qint64>(self->created.size());
                self->created.push_back(stored);
                self->tags.push_back(stored);
                return stored;
            },
            // The deletion runs on a worker; the test's main thread waits for its answer meanwhile.
            [self](qint64 id) {
                // Calling the outer closure deletes nothing yet. The thread is noted and the
                // failure thrown in the inner one, so an error also arises where the deletion
                // would run.
                return [self, id] {
                    self->deletedOnThread = QThread::currentThread();
                    if (self->failDeletes) {
                        fail();
                    }
                    std::erase_if(self->tags, [id](const WorkflowTag& tag) { return tag.id == id; });
                };
            },
            [self](qint64 id) { self->deletionsTold.push_back(id); },
            [self] { return self->readOnly; },
        };
    }
};

// The editor as the test has it show a workflow, answering at once.
Concurrency::Task<std::optional<QString>> answer(std::optional<QString> workflowID) {
    // The parameter is taken by value, so the coroutine frame owns its copy. With a reference, a
    // later resumption could see a changed or vanished value.
    co_return workflowID;
}

// By submenu, so that an order is visible among tags of one workflow.
TagSorter bySubmenu() {
    return {[](std::vector<WorkflowTag> tags) {
        // An absent submenu sorts like an empty text, ahead of the named ones. The sort is stable,
        // so tags with equal submenus keep the order they came in.
        std::stable_sort(tags.begin(), tags.end(), [](const WorkflowTag& left, const WorkflowTag& right) {
            return left.submenu.value_or(QString()) < right.submenu.value_or(QString());
        });
        return tags;
    }};
}

class WorkflowTaggingFeatureTest : public ::testing::Test {
protected:
    // The returned function holds copies of both shared pointers. A store thus keeps the database
    // it was built with even if the test replaces m_db later, while a new value written through
    // m_shown reaches a running store, because it is read at the time of the question.
    std::function<void(Reducer::DependencyValues&)> dependencies() {
        return [db = m_db, shown = m_shown](Reducer::DependencyValues& values) {
            values.set<QuilletDBClientKey>(db->client(db));
            values.set<TagSorterKey>(bySubmenu());
            values.set<EditorWorkflowClientKey>({[shown] { return answer(*shown); }});
        };
    }

    // The fixture's dependencies() doesn't set this dependency, so the list expected in the state
    // is the dependency's own test value.
    QList<InstalledApp> apps() const { return InstalledAppsDependencyKey::testValue().getInstalledApps(); }

    // Loads workflow A with the database's tags; the store is then idle.
    void load(Store& store, const QString& workflowID = u"A"_s) {
        // The identifier changes together with isLoading, before the answer is there; later
        // answers are then matched against the workflow now wanted.
        store.send(LoadInitialData{workflowID}, [&](State& state) {
            state.isLoading = true;
            state.workflowID = workflowID;
        });
        std::vector<WorkflowTag> tags;
        std::copy_if(m_db->tags.begin(), m_db->tags.end(), std::back_inserter(tags),
                     [&](const WorkflowTag& tag) { return tag.workflowID == workflowID; });
        // An unknown identifier doesn't fail the load. It completes with no key, which a later
        // save then reports.
        const auto pk = m_db->workflows.count(workflowID)
                            ? std::optional(m_db->workflows.at(workflowID).workflowPK)
                            : std::nullopt;
        // The expectation uses the same order the store's sorter applies, so a test may put its
        // tags into the database in any order.
        const std::vector<WorkflowTag> sorted = bySubmenu().sort(tags);
        store.receive(InitialDataLoaded{workflowID, sorted, apps(), pk, m_db->readOnly}, [&](State& state) {
            state.currentTags = sorted;
            state.availableApps = apps();
            state.workflowPK = pk;
            state.isReadOnly = m_db->readOnly;
            state.isLoading = false;
        });
    }

    Concurrency::TestClockScope m_clock;
    // The stores' closures share this object. A test that needs an empty database for another
    // round assigns a new one before building the next store.
    std::shared_ptr<FakeDatabase> m_db = std::make_shared<FakeDatabase>();
    // The workflow the editor window in front shows.
    std::shared_ptr<std::optional<QString>> m_shown = std::make_shared<std::optional<QString>>(u"A"_s);
};

} // namespace

TEST_F(WorkflowTaggingFeatureTest, ALoadSortsTheTagsAndKeepsTheWorkflowKey) {
    m_db->tags = {storedTag(1, u"A"_s, std::nullopt, u"Tools"_s),
                  storedTag(2, u"A"_s, std::nullopt, u"Files"_s),
                  storedTag(3, u"B"_s, std::nullopt, u"Other"_s)};
    Store store({}, reduce, dependencies());
    load(store);
    // The list inside load() is compared with one made by the same sorter, so the order is also
    // pinned by name here: Files, stored second, has to come before Tools.
    EXPECT_EQ(store.state().currentTags.front().submenu, u"Files"_s);
}

// The user learns it before trying: the load says so, and a save or delete asked for anyway writes nothing.
TEST_F(WorkflowTaggingFeatureTest, ATagDatabaseThatCanOnlyBeReadIsSaidAtLoadAndNoSaveOrDeleteIsTried) {
    const WorkflowTag files = storedTag(1, u"A"_s, std::nullopt, u"Files"_s);
    m_db->tags = {files};
    m_db->readOnly = true;
    Store store({}, reduce, dependencies());
    load(store);
    EXPECT_TRUE(store.state().isReadOnly);

    store.send(StartAddingTag{}, [](State& state) { state.isAddingNewTag = true; });
    store.send(SetSubmenuText{u"Tools"_s}, [](State& state) { state.submenuText = u"Tools"_s; });
    // Neither this save nor the delete after it states a change, and no action is received for
    // them. With isReadOnly set, the reducer has to drop both before isLoading or deletingTagID
    // moves and without an error message.
    store.send(SaveNewTag{u"A"_s});
    store.send(DeleteTag{files});
    EXPECT_TRUE(m_db->created.empty());
    EXPECT_EQ(m_db->tags, std::vector<WorkflowTag>{files});

    // Writable again by the next load: changes are offered again.
    m_db->readOnly = false;
    // The same workflow is loaded again, so the identifier stays. The open form and its text
    // aren't among the changes either, so a reload must leave them as they are.
    store.send(LoadInitialData{u"A"_s}, [](State& state) { state.isLoading = true; });
    store.receive(InitialDataLoaded{u"A"_s, {files}, apps(), 7, false}, [](State& state) {
        state.isReadOnly = false;
        state.isLoading = false;
    });
    // The tag leaves the list at once, ahead of the database's answer. Until that answer arrives,
    // deletingTagID marks the deletion under way.
    store.send(DeleteTag{files}, [](State& state) {
        state.deletingTagID = 1;
        state.currentTags.clear();
    });
    store.receive(TagDeleted{files}, [](State& state) { state.deletingTagID.reset(); });
    EXPECT_TRUE(m_db->tags.empty());
}

TEST_F(WorkflowTaggingFeatureTest, AFailedLoadShowsTheDatabasesDescription) {
    m_db->failReads = true;
    Store store({}, reduce, dependencies());
    store.send(LoadInitialData{u"A"_s}, [](State& state) {
        state.isLoading = true;
        state.workflowID = u"A"_s;
    });
    // The message joins the feature's prefix and the database's description. The workflow
    // identifier stays A after the failure, while the tags, the apps and the key remain as they
    // were before the load.
    store.receive(
        LoadingFailed{u"A"_s, UserFacingError::loadingFailed(u"Quillet couldn't connect to its database."_s)},
        [](State& state) {
            state.isLoading = false;
            state.errorMessage = u"Failed to load workflow tags: Quillet couldn't connect to its database."_s;
        });
}

TEST_F(WorkflowTaggingFeatureTest, ASaveWhileLoadingIsIgnored) {
    Store store({}, reduce, dependencies());
    store.send(StartAddingTag{}, [](State& state) { state.isAddingNewTag = true; });
    store.send(LoadInitialData{u"A"_s}, [](State& state) {
        state.isLoading = true;
        state.workflowID = u"A"_s;
    });
    // There is no workflow key yet at this point, but the save is dropped silently. The "No
    // workflow selected" message is for a load that has ended without finding a key.
    store.send(SaveNewTag{u"A"_s});
    store.receive(InitialDataLoaded{u"A"_s, {}, apps(), 7, false}, [&](State& state) {
        state.availableApps = apps();
        state.workflowPK = 7;
        state.isLoading = false;
    });

    store.send(SaveNewTag{u"A"_s}, [](State& state) { state.isLoading = true; });
    // The tag is already stored when send returns, although TagCreated has still to be received.
    // This is an assertion because the next line reads the first element.
    ASSERT_EQ(m_db->created.size(), 1u) << "the save asked for while loading wrote nothing";
    store.receive(TagCreated{m_db->created[0]}, [&](State& state) {
        state.currentTags = {m_db->created[0]};
        state.isAddingNewTag = false;
        state.isLoading = false;
    });
}

// What the form holds is turned into optionals on saving. " Tools " is stored as "Tools", " \n\t "
// trims down to nothing and becomes an absent submenu, and an application without an identifier
// gives a tag with no target, the same as a global one.
TEST_F(WorkflowTaggingFeatureTest, TheNewTagsTargetAndSubmenuAreAbsentRatherThanEmptyAndTheSubmenuIsTrimmed) {
    const InstalledApp finder(u"com.apple.finder"_s, u"Finder"_s);
    const struct {
        const char* name;
        std::optional<InstalledApp> app;
        QString submenuText;
        std::optional<QString> target;
        std::optional<QString> submenu;
    } cases[] = {
        {"global, empty submenu", std::nullopt, QString(), std::nullopt, std::nullopt},
        {"global, blank submenu", std::nullopt, u" \n\t "_s, std::nullopt, std::nullopt},
        {"global, padded submenu", std::nullopt, u" Tools "_s, std::nullopt, u"Tools"_s},
        {"application, no submenu", finder, QString(), u"com.apple.finder"_s, std::nullopt},
        {"application without identifier", InstalledApp(QString(), u"Nameless"_s), u"Tools"_s, std::nullopt,
         u"Tools"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the store is built, because dependencies() copies the pointer. With a
        // fresh database, created[0] is the tag of this case.
        m_db = std::make_shared<FakeDatabase>();
        Store store({}, reduce, dependencies());
        load(store);
        store.send(StartAddingTag{}, [](State& state) { state.isAddingNewTag = true; });
        store.send(SetSelectedApp{c.app}, [&](State& state) { state.selectedApp = c.app; });
        // The state keeps the text exactly as typed; trimming is left to the save.
        store.send(SetSubmenuText{c.submenuText}, [&](State& state) { state.submenuText = c.submenuText; });
        store.send(SaveNewTag{u"A"_s}, [](State& state) { state.isLoading = true; });
        ASSERT_EQ(m_db->created.size(), 1u);
        const WorkflowTag& created = m_db->created[0];
        EXPECT_EQ(created.workflowID, u"A"_s);
        EXPECT_EQ(created.workflowPK, 7);
        EXPECT_EQ(created.targetBundleID, c.target);
        EXPECT_EQ(created.submenu, c.submenu);
        // Success closes the form and clears both inputs. The failure tests expect the opposite,
        // with the form still open and filled.
        store.receive(TagCreated{created}, [&](State& state) {
            state.currentTags = {created};
            state.isAddingNewTag = false;
            state.selectedApp.reset();
            state.submenuText.clear();
            state.isLoading = false;
        });
    }
}

TEST_F(WorkflowTaggingFeatureTest, AnExistingTagShowsTheDuplicateMessageAndWritesNothing) {
    m_db->tags = {storedTag(1, u"A"_s, std::nullopt, u"Tools"_s)};
    Store store({}, reduce, dependencies());
    load(store);
    store.send(StartAddingTag{}, [](State& state) { state.isAddingNewTag = true; });
    // The padding shows that the duplicate check works on the trimmed text: " Tools " has to match
    // the stored "Tools", while the form keeps the spaces.
    store.send(SetSubmenuText{u" Tools "_s}, [](State& state) { state.submenuText = u" Tools "_s; });
    store.send(SaveNewTag{u"A"_s}, [](State& state) { state.isLoading = true; });
    store.receive(TagCreationFailed{u"A"_s, UserFacingError::duplicateTag()}, [](State& state) {
        state.isLoading = false;
        state.errorMessage = u"This tag already exists"_s;
    });
    EXPECT_TRUE(m_db->created.empty());
    EXPECT_TRUE(store.state().isAddingNewTag) << "the form stays open with its input";
}

TEST_F(WorkflowTaggingFeatureTest, ASaveWithoutAWorkflowKeyShowsNoWorkflowSelected) {
    Store store({}, reduce, dependencies());
    load(store, u"NOT-IN-THE-LIBRARY"_s);
    // The load found no key for this identifier, so the error appears within the send itself:
    // isLoading isn't raised and no action follows.
    store.send(SaveNewTag{u"NOT-IN-THE-LIBRARY"_s},
               [](State& state) { state.errorMessage = u"No workflow selected"_s; });
    EXPECT_TRUE(m_db->created.empty());
}

TEST_F(WorkflowTaggingFeatureTest, AFailedDeletePutsTheTagBackInItsSortedPlace) {
    const WorkflowTag files = storedTag(1, u"A"_s, std::nullopt, u"Files"_s);
    const WorkflowTag media = storedTag(2, u"A"_s, std::nullopt, u"Media"_s);
    const WorkflowTag tools = storedTag(3, u"A"_s, std::nullopt, u"Tools"_s);
    m_db->tags = {tools, media, files};
    m_db->failDeletes = true;
    Store store({}, reduce, dependencies());
    load(store);

    store.send(DeleteTag{media}, [&](State& state) {
        state.deletingTagID = 2;
        state.currentTags = {files, tools};
    });
    store.receive(
        TagDeletionFailed{media,
                          UserFacingError::deleteFailed(u"Quillet couldn't connect to its database."_s)},
        [&](State& state) {
            // Appending the tag would give Files, Tools, Media. Putting it back therefore has to
            // include sorting, which places Media between the other two.
            state.currentTags = {files, media, tools};
            state.errorMessage = u"Failed to delete tag: Quillet couldn't connect to its database."_s;
            state.deletingTagID.reset();
        });

    m_db->failDeletes = false;
    store.send(DeleteTag{files}, [&](State& state) {
        state.deletingTagID = 1;
        // The message of the failed deletion is still showing here; starting the next deletion
        // takes it away.
        state.errorMessage.reset();
        state.currentTags = {media, tools};
    });
    store.receive(TagDeleted{files}, [](State& state) { state.deletingTagID.reset(); });
    // The database keeps its own order, Tools before Media, as sorting affects the state's list
    // and not the stored one.
    EXPECT_EQ(m_db->tags, (std::vector<WorkflowTag>{tools, media}));
    EXPECT_EQ(m_db->deletionsTold, std::vector<qint64>{1}) << "only the deletion that was made is told";
    // Needed before the next check, since a null pointer also differs from the current thread and
    // a deletion that didn't run would pass it.
    EXPECT_NE(m_db->deletedOnThread.load(), nullptr);
    EXPECT_NE(m_db->deletedOnThread.load(), QThread::currentThread()) << "the write waits for the disk";
}

TEST_F(WorkflowTaggingFeatureTest, DeletingATagWithoutRowOrNotListedStartsNothing) {
    Store store({}, reduce, dependencies());
    load(store);
    WorkflowTag unsaved = storedTag(1, u"A"_s, std::nullopt, std::nullopt);
    // The helper fills in an id, so it has to be removed to get a tag that has no row in the
    // database.
    unsaved.id.reset();
    store.send(DeleteTag{unsaved});
    store.send(DeleteTag{storedTag(9, u"A"_s, std::nullopt, std::nullopt)},
               [](State& state) { state.deletingTagID = 9; });
}

TEST_F(WorkflowTaggingFeatureTest, ASlowLoadOfTheFormerWorkflowChangesNothingOnceTheNextOneIsShown) {
    m_db->tags = {storedTag(1, u"A"_s, std::nullopt, u"Of A"_s),
                  storedTag(2, u"B"_s, std::nullopt, u"Of B"_s)};
    Store store({}, reduce, dependencies());
    store.send(LoadInitialData{u"A"_s}, [](State& state) {
        state.isLoading = true;
        state.workflowID = u"A"_s;
    });
    // A's tags have been read on their worker; the result is waiting for the main thread, and B's load
    // cancels it: it is never sent.
    QThreadPool::globalInstance()->waitForDone();
    // A's load had already set isLoading, so the identifier is the sole change.
    store.send(LoadInitialData{u"B"_s}, [](State& state) { state.workflowID = u"B"_s; });

    store.receive(InitialDataLoaded{u"B"_s, {m_db->tags[1]}, apps(), 8, false}, [&](State& state) {
        state.currentTags = {m_db->tags[1]};
        state.availableApps = apps();
        state.workflowPK = 8;
        state.isLoading = false;
    });

    // A's save, or a failure of A's load or delete, arriving now changes nothing either.
    WorkflowTag ofA = storedTag(5, u"A"_s, std::nullopt, u"New"_s);
    // These actions are sent by hand, as if the late answers had got through. They name A, either
    // directly or through their tag, while the state is on B, so the reducer has to compare the
    // two itself and can't rely on the cancelled load alone.
    store.send(InitialDataLoaded{u"A"_s, {m_db->tags[0]}, apps(), 7, false});
    store.send(TagCreated{ofA});
    store.send(LoadingFailed{u"A"_s, UserFacingError::loadingFailed(u"gone"_s)});
    store.send(TagCreationFailed{u"A"_s, UserFacingError::saveFailed(u"gone"_s)});
    store.send(TagDeletionFailed{m_db->tags[0], UserFacingError::deleteFailed(u"gone"_s)});
}

TEST_F(WorkflowTaggingFeatureTest, SwitchingWorkflowsKeepsAnOpenFormAndIgnoresSavesUntilLoaded) {
    Store store({}, reduce, dependencies());
    load(store);
    store.send(StartAddingTag{}, [](State& state) { state.isAddingNewTag = true; });
    store.send(SetSubmenuText{u"Tools"_s}, [](State& state) { state.submenuText = u"Tools"_s; });
    store.send(LoadInitialData{u"B"_s}, [](State& state) {
        state.isLoading = true;
        state.workflowID = u"B"_s;
    });
    // The state still holds A's key, 7, because B's load hasn't answered. A save let through now
    // would pair B's identifier with A's key, so it has to be ignored until the load brings 8.
    store.send(SaveNewTag{u"B"_s});
    // The form and its text aren't among the changes, so "Tools" is still there to be saved for B.
    store.receive(InitialDataLoaded{u"B"_s, {}, apps(), 8, false}, [](State& state) {
        state.workflowPK = 8;
        state.isLoading = false;
    });
    EXPECT_TRUE(m_db->created.empty());
}

TEST_F(WorkflowTaggingFeatureTest, AFailedInsertKeepsTheFormOpenWithTheDatabasesDescription) {
    m_db->failCreates = true;
    Store store({}, reduce, dependencies());
    load(store);
    store.send(StartAddingTag{}, [](State& state) { state.isAddingNewTag = true; });
    store.send(SetSubmenuText{u"Tools"_s}, [](State& state) { state.submenuText = u"Tools"_s; });
    store.send(SaveNewTag{u"A"_s}, [](State& state) { state.isLoading = true; });
    store.receive(TagCreationFailed{u"A"_s, UserFacingError::saveFailed(
                                                u"Quillet couldn't connect to its database."_s)},
                  [](State& state) {
                      // The form's flag and text are left out of the changes on purpose: the user
                      // can try again without typing the submenu a second time.
                      state.isLoading = false;
                      state.errorMessage = u"Failed to save tag: Quillet couldn't connect to its database."_s;
                  });
    store.send(ClearError{}, [](State& state) { state.errorMessage.reset(); });
}

// The editor went on to another workflow, or shows none, while the panel still lists A's tags: neither a
// save nor a delete writes anything, the form keeps its input and the tag stays listed.
TEST_F(WorkflowTaggingFeatureTest, AWriteForAWorkflowTheEditorNoLongerShowsWritesNothing) {
    const WorkflowTag files = storedTag(1, u"A"_s, std::nullopt, u"Files"_s);
    const WorkflowTag tools = storedTag(3, u"A"_s, std::nullopt, u"Tools"_s);
    for (const std::optional<QString>& shown : {std::optional<QString>(u"B"_s), std::optional<QString>()}) {
        SCOPED_TRACE(shown.value_or(u"no editor window"_s).toStdString());
        m_db = std::make_shared<FakeDatabase>();
        m_db->tags = {tools, files};
        *m_shown = u"A"_s;
        Store store({}, reduce, dependencies());
        // The load runs while the editor still shows A. The editor's answer changes only
        // afterwards, so it is the write that meets the new one and has to be checked against it.
        load(store);
        *m_shown = shown;

        store.send(StartAddingTag{}, [](State& state) { state.isAddingNewTag = true; });
        store.send(SetSubmenuText{u"Media"_s}, [](State& state) { state.submenuText = u"Media"_s; });
        store.send(SaveNewTag{u"A"_s}, [](State& state) { state.isLoading = true; });
        // The state goes into loading first because the editor is asked by a task, and its answer
        // comes back as an action. A withdrawn save ends the loading without an error message.
        store.receive(SaveWithdrawn{u"A"_s}, [](State& state) { state.isLoading = false; });
        EXPECT_TRUE(m_db->created.empty());
        EXPECT_TRUE(store.state().isAddingNewTag);

        // The tag is taken off the list before the editor has answered, so a withdrawn deletion
        // has to put it back in its sorted place, as a failed one does.
        store.send(DeleteTag{tools}, [&](State& state) {
            state.deletingTagID = 3;
            state.currentTags = {files};
        });
        store.receive(DeleteWithdrawn{tools}, [&](State& state) {
            state.currentTags = {files, tools};
            state.deletingTagID.reset();
        });
        EXPECT_EQ(m_db->tags, (std::vector<WorkflowTag>{tools, files}));
    }
}

// An answer about the former workflow that comes once the next one is shown changes nothing.
TEST_F(WorkflowTaggingFeatureTest, AWithdrawnWriteOfTheFormerWorkflowChangesNothing) {
    const WorkflowTag tools = storedTag(3, u"A"_s, std::nullopt, u"Tools"_s);
    Store store({}, reduce, dependencies());
    load(store, u"B"_s);
    // For the workflow on show, this would end the loading and the next action would put its tag
    // back into the list. Here both belong to A while B is shown, so A's tag must not turn up
    // among B's.
    store.send(SaveWithdrawn{u"A"_s});
    store.send(DeleteWithdrawn{tools});
}

TEST_F(WorkflowTaggingFeatureTest, TheTagsAreReadAndSortedOffTheMainThread) {
    m_db->tags = {storedTag(1, u"A"_s, std::nullopt, u"Tools"_s),
                  storedTag(2, u"A"_s, std::nullopt, u"Files"_s)};
    // The sorter writes this on a worker, hence the atomic. The closure holds a share, so the
    // value lives as long as whatever copy of the sorter the store keeps.
    auto sortedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
    Store store({}, reduce, [&, sortedOn](Reducer::DependencyValues& values) {
        // The common dependencies go in first and the recording sorter then replaces the one among
        // them. In the other order the plain sorter would win and sortedOn would stay null.
        dependencies()(values);
        values.set<TagSorterKey>({[sortedOn](std::vector<WorkflowTag> tags) {
            *sortedOn = QThread::currentThread();
            return bySubmenu().sort(std::move(tags));
        }});
    });
    // The sorting that load() does for its expectation runs on the test's own thread, but through
    // the plain bySubmenu(), so it leaves sortedOn alone.
    load(store);
    QThread* const mainThread = QThread::currentThread();
    EXPECT_NE(m_db->readOnThread.load(), nullptr);
    EXPECT_NE(m_db->readOnThread.load(), mainThread);
    EXPECT_NE(sortedOn->load(), nullptr);
    EXPECT_NE(sortedOn->load(), mainThread);
}

TEST_F(WorkflowTaggingFeatureTest, ANewerLoadOfTheSameWorkflowWinsOverTheOneStillRunning) {
    m_db->tags = {storedTag(1, u"A"_s, std::nullopt, u"Before"_s)};
    Store store({}, reduce, dependencies());
    store.send(LoadInitialData{u"A"_s}, [](State& state) {
        state.isLoading = true;
        state.workflowID = u"A"_s;
    });
    // The first read is done and waits for the main thread when the tags change and the panel loads again.
    QThreadPool::globalInstance()->waitForDone();
    // The first read already holds its copy of the list without this tag. If its answer came
    // through, the state would show Before alone.
    m_db->tags.push_back(storedTag(2, u"A"_s, std::nullopt, u"Added"_s));
    // The identifier and isLoading already have the values this load wants, so no change is
    // expected, though a new read does start.
    store.send(LoadInitialData{u"A"_s});

    const std::vector<WorkflowTag> newer = bySubmenu().sort(m_db->tags);
    // A single answer is received for the two loads, and it carries both tags, with Added sorted
    // ahead of Before.
    store.receive(InitialDataLoaded{u"A"_s, newer, apps(), 7, false}, [&](State& state) {
        state.currentTags = newer;
        state.availableApps = apps();
        state.workflowPK = 7;
        state.isLoading = false;
    });
}
