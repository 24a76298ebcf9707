/*
 * Turns the text of the controller's camera replies into values the camera page shows, with no
 * window involved. Words are cut out of a reply by blanks, and later helpers build on `word` and
 * `wordsFrom`. Type codes select a resource picture, and flash maxima give a slider step.
 */
#include "camerareplies.h"

#include <QCoreApplication>
#include <QStringList>

namespace CameraReplies {

QString word(const QString &reply, int n)
{
    // SectionSkipEmpty makes runs of blanks count as one separator, so "a  b" still has "b" as
    // word 1.
    return reply.section(QLatin1Char(' '), n, n, QString::SectionSkipEmpty);
}

QString wordsFrom(const QString &reply, int n)
{
    // End index -1 keeps every word from n to the last one.
    return reply.section(QLatin1Char(' '), n, -1, QString::SectionSkipEmpty);
}

QString withoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

int typeCode(const QString &typeWord)
{
    bool ok = false;
    const int code = typeWord.toInt(&ok, 16);
    // A word that is not hexadecimal gives 0, which falls to the unknown picture below. For
    // example, "0403" gives 0x403.
    return ok ? code : 0;
}

QString pictureForTypeCode(int typeCode)
{
    // Only the high byte selects the family, so 0x0105 and 0x01FF both give the first picture.
    switch (typeCode & 0xFF00) {
    case 0x0100:
        return QStringLiteral(":/images/lumacam1_transparent.png");
    case 0x0200:
        return QStringLiteral(":/images/lumacam2_transparent.png");
    case 0x0300:
        return QStringLiteral(":/images/lumacam3_transparent.png");
    case 0x0400:
        // Only family 0x04 looks at the low byte: 0x0401 gives s0, 0x0403 gives sc, and any other
        // low byte gives s1.
        switch (typeCode & 0xFF) {
        case 1:
            return QStringLiteral(":/images/lumacam_s_s0_transparent.png");
        case 3:
            return QStringLiteral(":/images/lumacam_sc_transparent.png");
        default:
            return QStringLiteral(":/images/lumacam_s_s1_transparent.png");
        }
    case 0x0500:
    case 0x0600:
        return QStringLiteral(":/images/lumacam_is1_transparent.png");
    case 0x0800:
        return QStringLiteral(":/images/lumacam_se_transparent.png");
    case 0x0900:
        return QStringLiteral(":/images/lumacam5_transparent.png");
    case 0x0A00:
        return QStringLiteral(":/images/lumacam5_c_transparent.png");
    default:
        return QStringLiteral(":/images/unknown_transparent.png");
    }
}

int flashStep(int maximum)
{
    // Thresholds are inclusive, so a maximum of 150 gives 20 and a maximum of 1000 gives 100.
    if (maximum <= 10)
        return 1;
    if (maximum <= 20)
        return 2;
    if (maximum <= 50)
        return 5;
    if (maximum <= 100)
        return 10;
    if (maximum <= 200)
        return 20;
    if (maximum <= 500)
        return 50;
    return 100;
}

double chipSize(int verticalPixels, int horizontalPixels)
{
    // The average is taken in integers before scaling: 1024 and 1281 give 2305 / 2 = 1152, then
    // 11.52.
    return ((verticalPixels + horizontalPixels) / 2) * 0.01;
}

int syncGroupChannel(const QString &value, bool *ok)
{
    // From "d01 ch03", word 1 is "ch03" and dropping its first two characters leaves "03", which
    // reads as 3.
    const QString channel = wordsFrom(value, 1).trimmed().mid(2);
    return channel.toInt(ok, 10);
}

QString syncChannelData(int channel)
{
    // The zero is literal text and not padding, so 3 gives "ch03" and 12 gives "ch012".
    return QStringLiteral("ch0%1").arg(channel);
}

QString syncChannelText(int channel)
{
    return QStringLiteral("Channel %1").arg(channel);
}

QString cascadeSlaveText(const QString &hostname, const QString &slaveController)
{
    return QCoreApplication::translate("CameraWdg", "slave of Cascaded System (%1 %2)")
        .arg(hostname, word(slaveController, 1));
}

}
