#ifndef MILVOR2_FUZZSUPPORT_H
#define MILVOR2_FUZZSUPPORT_H

// What the fuzz targets share: a connection whose controller answers with
// the fuzzer's bytes, and a scratch file for the readers that take a path.

#include "iomanager.h"
#include "messageboxprovider.h"
#include "scratchfile.h"

#include <QByteArray>

#include <cstring>

class FuzzBoxes : public MessageBoxProvider
{
public:
    void openMessageBox(int, QString, QString) override { ++opened; }
    int opened = 0;
};

// Every command gets reply as the controller's answer: at most 199 bytes,
// cut at its first NUL as a received reply would be.
class FuzzIOManager : public IOManager
{
public:
    FuzzIOManager() : IOManager(&m_boxes) {}

    QByteArray reply;

    int transact(char *out, const char *command) override
    {
        const int length = int(qMin<qsizetype>(reply.size(), TextSize - 1));
        std::memcpy(out, reply.constData(), size_t(length));
        out[length] = '\0';
        return 0;
    }
    int subscribeData(const char *, Requester *) override { return 0; }
    int unsubscribeData(const char *, Requester *) override { return 0; }

private:
    FuzzBoxes m_boxes;
};

#endif
