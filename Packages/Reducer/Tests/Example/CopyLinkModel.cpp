/*
 * Wraps the store for QML and signals when copied changes.
 */
#include "CopyLinkModel.h"

CopyLinkModel::CopyLinkModel(std::shared_ptr<Store> store, QObject* parent)
    : StoreAdaptor(std::move(store), parent) {
    notifyOnChange(&CopyLink::State::copied, &CopyLinkModel::copiedChanged);
}
