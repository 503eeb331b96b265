/*
 * Checks the round trip between a store and a Qt object: an invokable or a property write becomes
 * an action, the reducer changes the state, the store notifies its observers, and the adaptor
 * signals the properties whose values differ from the last ones seen. The tests drive the same
 * small model through Qt's meta-object calls, through the store directly and from QML. All of this
 * happens inside the send, so results are checked right after the call.
 */
#include <memory>
#include <variant>

#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QString>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Reducer/Binding.h"
#include "Reducer/Store.h"
#include "Reducer/StoreAdaptor.h"

namespace Document {

struct State {
    int count = 0;
    QString title;
    bool operator==(const State&) const = default;
};
struct Increment {};
struct Rename {
    QString title;
};
using Action = std::variant<Increment, Rename>;

inline Reducer::Effect<Action> reduce(State& state, const Action& action) {
    if (std::holds_alternative<Increment>(action)) {
        ++state.count;
    } else {
        state.title = std::get<Rename>(action).title;
    }
    return Reducer::Effect<Action>::none();
}

} // namespace Document

// The adaptor a view would bind to: the count read-only, the title two-way.
class DocumentModel : public Reducer::StoreAdaptor<Document::State, Document::Action> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    // The base class is constructed first, so its store is already there when m_title is built
    // from it. The binding only refers to that store; the shared pointer in the base keeps it
    // alive for as long as the model.
    explicit DocumentModel(std::shared_ptr<Store> store)
        : StoreAdaptor(std::move(store))
        , m_title(this->store()->binding(&Document::State::title,
                                         [](QString title) { return Document::Rename{std::move(title)}; })) {
        // Each call records the present value as the starting point: over a store whose count is
        // already 5, nothing is signalled until the count differs from 5.
        notifyOnChange(&Document::State::count, &DocumentModel::countChanged);
        notifyOnChange(&Document::State::title, &DocumentModel::titleChanged);
    }

    int count() const { return state().count; }
    QString title() const { return m_title.get(); }
    // Emits nothing itself: titleChanged comes from the watcher once Rename has been reduced, so
    // writing an equal title stays silent.
    void setTitle(const QString& title) { m_title.set(title); }
    Q_INVOKABLE void increment() { send(Document::Increment{}); }

signals:
    void countChanged();
    void titleChanged();

private:
    Reducer::Binding<QString> m_title;
};

namespace {

std::shared_ptr<DocumentModel::Store> makeStore() {
    return std::make_shared<Reducer::Store<Document::State, Document::Action>>(Document::State{},
                                                                               Document::reduce);
}

} // namespace

TEST(StoreAdaptor, AnInvokableSendsItsActionAndOnlyTheChangedPropertySignals) {
    Concurrency::TestClockScope clock;
    DocumentModel model(makeStore());
    QSignalSpy countChanges(&model, &DocumentModel::countChanged);
    QSignalSpy titleChanges(&model, &DocumentModel::titleChanged);

    ASSERT_TRUE(QMetaObject::invokeMethod(&model, "increment"));
    EXPECT_EQ(model.property("count").toInt(), 1);
    EXPECT_EQ(countChanges.count(), 1);
    EXPECT_EQ(titleChanges.count(), 0);

    ASSERT_TRUE(model.setProperty("title", QStringLiteral("Draft")));
    EXPECT_EQ(model.store()->state().title, QStringLiteral("Draft"));
    EXPECT_EQ(titleChanges.count(), 1);
    // The same title again changes nothing, so nothing is announced.
    model.setProperty("title", QStringLiteral("Draft"));
    // The second write is still sent and reduced, but the watcher compares "Draft" with "Draft"
    // and keeps quiet.
    EXPECT_EQ(titleChanges.count(), 1);
    EXPECT_EQ(countChanges.count(), 1);
}

TEST(StoreAdaptor, AnAdaptorGoneBeforeItsStoreIsNoLongerCalled) {
    Concurrency::TestClockScope clock;
    auto store = makeStore();
    auto model = std::make_unique<DocumentModel>(store);
    int announced = 0;
    QObject::connect(model.get(), &DocumentModel::countChanged, [&announced] { ++announced; });
    store->send(Document::Increment{});
    model.reset();
    // The test's own pointer keeps the store alive past the model. This action must reach the
    // state (1 to 2) without running the model's observer, which captured the destroyed object.
    store->send(Document::Increment{});
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(store->state().count, 2);
}

TEST(StoreAdaptor, QmlBindsToTheStateAndWritesBackThroughActions) {
    Concurrency::TestClockScope clock;
    auto store = makeStore();
    DocumentModel model(store);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        QtObject {
            required property QtObject model
            property int shownCount: model.count
            property string shownTitle: model.title
            function rename(text) { model.title = text }
        })",
                      QUrl());
    // The model is a required property, so it has to be supplied at creation. The view is declared
    // after the model and the engine, and so is destroyed before them.
    std::unique_ptr<QObject> view(
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}}));
    ASSERT_TRUE(view) << component.errorString().toStdString();

    store->send(Document::Increment{});
    EXPECT_EQ(view->property("shownCount").toInt(), 1);

    // The QML function's parameter is untyped, so it is invoked with a QVariant.
    ASSERT_TRUE(QMetaObject::invokeMethod(view.get(), "rename", Q_ARG(QVariant, QStringLiteral("Notes"))));
    EXPECT_EQ(store->state().title, QStringLiteral("Notes"));
    EXPECT_EQ(view->property("shownTitle").toString(), QStringLiteral("Notes"));
}

#include "AdaptorTests.moc"
