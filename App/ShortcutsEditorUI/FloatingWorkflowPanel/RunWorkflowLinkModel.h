#pragma once

#include <memory>

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Reducer/SharedSetting.h"
#include "Reducer/StoreAdaptor.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/RunWorkflowLinkFeature.h"

// What RunWorkflowLinkView binds to: the copy confirmation, the shared setting "showHints" and the address
// of the documentation page about run links (empty when the build names no documentation).
class RunWorkflowLinkModel
    : public Reducer::StoreAdaptor<RunWorkflowLinkFeature::State, RunWorkflowLinkFeature::Action> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel that owns the store")
    Q_PROPERTY(bool showCopySuccess READ showCopySuccess NOTIFY showCopySuccessChanged)
    Q_PROPERTY(bool showHints READ showHints NOTIFY showHintsChanged)
    Q_PROPERTY(QString learnMoreURL READ learnMoreURL CONSTANT)

public:
    static inline const QString showHintsKey = QStringLiteral("showHints");

    explicit RunWorkflowLinkModel(std::shared_ptr<Store> store, QObject* parent = nullptr);

    bool showCopySuccess() const { return state().showCopySuccess; }
    bool showHints() const { return m_showHints.get(); }
    QString learnMoreURL() const { return m_learnMoreURL; }
    Q_INVOKABLE void copy() { send(RunWorkflowLinkFeature::CopyTapped{}); }

    // The page about run links below the documentation address; empty without one.
    static QString learnMoreURL(const QString& documentationURL);

signals:
    void showCopySuccessChanged();
    void showHintsChanged();

private:
    Reducer::SharedSetting<bool> m_showHints{showHintsKey, true};
    QString m_learnMoreURL;
};
