#pragma once
// A keyboard for the real program run on Qt's VNC platform
// (QT_QPA_PLATFORM=vnc:port=<n>): a minimal RFB client that connects, takes
// the server's greeting and presses keys, as a user at the keyboard does.
// Nothing of the program is reached but through its windows.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

class VncKeyboard {
public:
    static constexpr uint32_t kReturn = 0xff0d, kDown = 0xff54, kEscape = 0xff1b, kAlt = 0xffe9;

    ~VncKeyboard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // A TCP port nobody listens on now.
    static int freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(fd);
        return port;
    }

    // Connects (trying for `ms` while the program starts) and completes the
    // handshake: the server's version (3.3: no security to choose), a
    // shared session, the server's description.
    bool connect(int port, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
                break;
            ::close(m_fd);
            m_fd = -1;
            QThread::msleep(50);
        }
        if (m_fd < 0)
            return false;
        timeval t{5, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        QByteArray version = take(12);
        if (!version.startsWith("RFB ") || !give(version))
            return false;
        const QByteArray security = take(4);   // 3.3: the server's choice
        if (security.size() != 4 || security[3] != 1 || !give(QByteArray(1, '\1')))
            return false;
        const QByteArray init = take(24);
        if (init.size() != 24)
            return false;
        const uint32_t nameLength = (uint32_t(uint8_t(init[20])) << 24) | (uint32_t(uint8_t(init[21])) << 16)
                                    | (uint32_t(uint8_t(init[22])) << 8) | uint8_t(init[23]);
        return take(int(nameLength)).size() == int(nameLength);
    }

    // Presses and releases `key` (an X keysym: Latin-1 characters are their
    // own), with `modifier` held when not 0, then lets the program take it.
    void tap(uint32_t key, uint32_t modifier = 0, int pauseMs = 120)
    {
        if (modifier)
            event(modifier, true);
        event(key, true);
        event(key, false);
        if (modifier)
            event(modifier, false);
        QThread::msleep(pauseMs);
    }
    void type(const QString& text)
    {
        for (const QChar c : text)
            tap(c.unicode(), 0, 40);
    }

private:
    int m_fd = -1;

    void event(uint32_t key, bool down)
    {
        const char e[8] = {4, char(down ? 1 : 0), 0, 0, char(key >> 24), char(key >> 16), char(key >> 8), char(key)};
        give(QByteArray(e, 8));
    }
    bool give(const QByteArray& bytes)
    {
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    QByteArray take(int n)
    {
        QByteArray got;
        while (got.size() < n) {
            char buffer[256];
            const ssize_t r = ::recv(m_fd, buffer, size_t(std::min<int>(n - int(got.size()), int(sizeof buffer))), 0);
            if (r <= 0)
                break;
            got.append(buffer, r);
        }
        return got;
    }
};
