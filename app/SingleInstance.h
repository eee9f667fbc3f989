#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per user. The first copy listens under a fixed name; a second start finds it,
// sends it the message "0x1400" (bring yourself to the front) and ends with exit code 0.
namespace single_instance {

inline constexpr const char* baseName = "OSKA2016M-instance";
inline constexpr const char* frontMessage = "0x1400";

QString serverName();
// True when a running copy answered and was told to come to the front.
bool notifyRunningCopy(int timeoutMs = 500);

}

class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    bool listen();

signals:
    void frontRequested();

private:
    QLocalServer* server;
};
