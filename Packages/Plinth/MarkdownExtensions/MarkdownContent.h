#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A Markdown text parsed into the blocks that the QML delegates draw; parsed again whenever the text or
// one of its bases changes, and once for all the properties QML sets when it creates the object.
class MarkdownContent : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY blocksChanged)
    Q_PROPERTY(QUrl baseUrl READ baseUrl WRITE setBaseUrl NOTIFY blocksChanged)
    Q_PROPERTY(QUrl imageBaseUrl READ imageBaseUrl WRITE setImageBaseUrl NOTIFY blocksChanged)
    Q_PROPERTY(QString inlineCodeStyle READ inlineCodeStyle WRITE setInlineCodeStyle NOTIFY blocksChanged)
    // The schemes a link may have; other links show as their text. Empty allows every scheme.
    Q_PROPERTY(QStringList linkSchemes READ linkSchemes WRITE setLinkSchemes NOTIFY blocksChanged)
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY blocksChanged)

public:
    using QObject::QObject;

    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString& markdown);
    QUrl baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QUrl& baseUrl);
    QUrl imageBaseUrl() const { return m_imageBaseUrl; }
    void setImageBaseUrl(const QUrl& imageBaseUrl);
    QString inlineCodeStyle() const { return m_inlineCodeStyle; }
    void setInlineCodeStyle(const QString& style);
    QStringList linkSchemes() const { return m_linkSchemes; }
    void setLinkSchemes(const QStringList& schemes);
    QVariantList blocks() const { return m_blocks; }

    void classBegin() override;
    void componentComplete() override;

signals:
    void blocksChanged();

private:
    void reparse();

    QString m_markdown;
    QUrl m_baseUrl;
    QUrl m_imageBaseUrl;
    QString m_inlineCodeStyle;
    QStringList m_linkSchemes;
    QVariantList m_blocks;
    bool m_beingCreated = false;
};
