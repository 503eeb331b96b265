/*
 * Passes on changes of the store's copy flag and of the shared hints setting as the model's own
 * signals. The documentation address is worked out once, in the constructor, which its CONSTANT
 * property relies on.
 */
#include "RunWorkflowLinkModel.h"

#include "Platform/Bundle/Bundle.h"

RunWorkflowLinkModel::RunWorkflowLinkModel(std::shared_ptr<Store> store, QObject* parent)
    : StoreAdaptor(std::move(store), parent)
    , m_learnMoreURL(learnMoreURL(
          Platform::Bundle::main().infoText(QStringLiteral("QuilletDocumentationURL")).value_or(QString()))) {
    notifyOnChange(&RunWorkflowLinkFeature::State::showCopySuccess,
                   &RunWorkflowLinkModel::showCopySuccessChanged);
    connect(m_showHints.object(), &Reducer::PersistedSetting::valueChanged, this,
            &RunWorkflowLinkModel::showHintsChanged);
}

QString RunWorkflowLinkModel::learnMoreURL(const QString& documentationURL) {
    QString base = documentationURL.trimmed();
    // Strips repeated slashes too, so a value of "//" ends up empty and gives no address.
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    return base.isEmpty() ? QString() : base + QStringLiteral("/run-workflow-link");
}
