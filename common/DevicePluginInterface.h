#pragma once

#include "common/KeltoCommonExport.h"

#include <QObject>
#include <QString>

class QMutex;
class QWidget;

#define DevicePluginInterface_iid "DevicePluginInterface/1.0.0"

// The base class of a device plug-in's root object. Plug-ins are built
// separately from the main program, which calls these operations by their
// place in the virtual table: never reorder, insert or remove one (the
// reserved ones keep places for later versions).
//
// The plug-in class also declares the signals the host connects by their
// signature text:
//   signalPluginConnected(bool)  plug-in -> host: its device (dis)connected
//   signalLoginAccount()         plug-in -> host: show the login popup
//   signalSendCommonMsg(int)     plug-in -> host: 1001 tutorial page, 1002 log out
//   signalRecvCommonMsg(int)     host -> plug-in: a message code from the host
//   signalUpdateUserInfo()       host -> plug-in: the signed-in user changed
// and its connection guide widget declares signalClose().
class KELTOCOMMON_EXPORT DevicePluginInterface : public QObject
{
    Q_OBJECT
public:
    explicit DevicePluginInterface(QObject *parent = nullptr);
    ~DevicePluginInterface() override;

    // 1: "1.0.0"; the host never calls it.
    virtual QString getInterfaceVersion() const;
    // 2, 3: reserved.
    virtual void reservedOperation1() = 0;
    virtual void reservedOperation2() = 0;
    // 4: the connection guide; the host may ask many times and the plug-in
    // may return the same widget. It should never be null, but a host must
    // cope with null (it then shows no guide).
    virtual QWidget *getConnectionGuideWidget() = 0;
    // 5, 6: the side-bar strip widget and the page; null leaves the area
    // empty and is asked again at the next attach. The host reparents them.
    virtual QWidget *getSideBarWidget() = 0;
    virtual QWidget *getMainWidget() = 0;
    // 7: the host's process-wide mutex, shared by all plug-ins; the host
    // never locks it.
    virtual void setSharedMutex(QMutex *mutex) = 0;
    // 8, 9, 10: reserved.
    virtual void reservedOperation3() = 0;
    virtual void reservedOperation4() = 0;
    virtual void reservedOperation5() = 0;
    // 11: the uid exactly as the device catalogue writes it.
    virtual QString getPluginUID() = 0;
};

Q_DECLARE_INTERFACE(DevicePluginInterface, DevicePluginInterface_iid)
