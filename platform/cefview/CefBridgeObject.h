#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

// The object a page reaches through the web channel; its calls are passed on
// to the owning view.
class CefBridgeObject : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void invoke(const QString &method, const QVariantList &arguments)
    {
        emit invoked(method, arguments);
    }

signals:
    void invoked(const QString &method, const QVariantList &arguments);
};
