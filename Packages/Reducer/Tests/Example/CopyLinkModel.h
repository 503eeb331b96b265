/*
 * Presents the copy-link store to QML without keeping state of its own: getters read the store,
 * copy() sends an action, and a changed copied flag returns as a signal.
 */
#pragma once

#include <memory>

#include <QtQml/qqmlregistration.h>

#include "Reducer/StoreAdaptor.h"
#include "Reducer/Tests/Example/CopyLink.h"

// What CopyLinkView binds to: the store's state as properties, its action as an invokable.
class CopyLinkModel : public Reducer::StoreAdaptor<CopyLink::State, CopyLink::Action> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window that owns the store")
    Q_PROPERTY(QString link READ link CONSTANT)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    explicit CopyLinkModel(std::shared_ptr<Store> store, QObject* parent = nullptr);

    // Can be CONSTANT because the reducer never writes link.
    QString link() const { return state().link; }
    bool copied() const { return state().copied; }
    Q_INVOKABLE void copy() { send(CopyLink::CopyTapped{}); }

signals:
    void copiedChanged();
};
