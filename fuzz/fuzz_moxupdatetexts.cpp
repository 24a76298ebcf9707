// The update wizard's readers of outside input: the preferences and the
// hardware constraints files, the controller's hardware lines and address,
// the what's new page names and pages.

#include "fuzzsupport.h"
#include "moxupdatetexts.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    bool show = false;
    MoxUpdateTexts::XmlError error;
    MoxUpdateTexts::parsePreferences(input, &show, &error);
    QStringList entries;
    if (MoxUpdateTexts::parseConstraints(input, &entries, &error) != MoxUpdateTexts::Read && !entries.isEmpty())
        std::abort();
    // The input again as the content of a hardware element, whose long name
    // the fuzzer would hardly find by itself.
    const QByteArray element = MoxUpdateTexts::hardwareElement;
    const QByteArray wrapped = "<MILVOR><" + element + ">" + input + "</" + element + "></MILVOR>";
    if (MoxUpdateTexts::parseConstraints(wrapped, &entries, &error) != MoxUpdateTexts::Read && !entries.isEmpty())
        std::abort();

    const QString text = QString::fromLatin1(input.left(IOManager::TextSize - 1));
    const QString cleaned = MoxUpdateTexts::cleanHardwareLine(text);
    if (cleaned.contains(QLatin1Char('"')))
        std::abort();
    MoxUpdateTexts::hardwareInfoLine(cleaned);
    MoxUpdateTexts::isDhcpFallbackAddress(input.left(IOManager::TextSize - 1));
    VersionTriple version;
    MoxUpdateTexts::pageVersion(text, &version);
    MoxUpdateTexts::frontEndVersion(text);
    MoxUpdateTexts::sortNewestFirst(text.split(QLatin1Char('\n')));
    MoxUpdateTexts::pageBody(QString::fromLatin1(input));
    return 0;
}
