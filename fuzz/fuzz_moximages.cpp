// The update image readers over damaged files: the system image header and
// section table, every section's header and blocks, and the camera image
// header, section table and sections. No read past the file, no
// allocation beyond what the counts' word width allows.

#include "fuzzsupport.h"
#include "moximagefiles.h"

#include <cstdlib>

namespace {

void readSystemSections(const MoxData &image)
{
    char block[MoxImageFormat::BlockBufferSize];
    // Every section opens the file again: a few are enough to reach the reader.
    for (int i = 0; i < image.sectionCount() && i < 64; ++i) {
        std::FILE *file = image.openSection(i);
        if (!file)
            continue;
        SystemSectionReader reader(file);
        if (reader.readHeader() == 0) {
            for (quint32 b = 0; b < reader.blockCount; ++b) {
                int length = -1;
                if (reader.readBlock(block, &length) != 0)
                    break;
                if (length < 0 || length > int(sizeof block) || quint32(length) > reader.maxBlockLength)
                    std::abort();
            }
        }
        std::fclose(file);
    }
}

void readCameraImage(const QString &path)
{
    CamUpdateData header(path);
    if (header.modelIds().size() > 65535)
        std::abort();
    std::FILE *file = openImageFile(path);
    if (!file)
        return;
    CameraImageReader reader(file);
    char block[MoxImageFormat::BlockBufferSize];
    if (reader.readHeader() == 0) {
        for (quint32 s = 0; s < reader.sectionCount; ++s) {
            CameraSectionReader section(file);
            if (section.readHeader() != 0)
                break;
            // An image said to hold no block has none.
            if (section.blockCount > 0 && !header.carriesBlocks())
                std::abort();
            quint32 b = 0;
            for (; b < section.blockCount; ++b) {
                int length = -1;
                if (section.readBlock(block, &length) != 0)
                    break;
                if (length < 0 || length > int(sizeof block))
                    std::abort();
            }
            if (b < section.blockCount)
                break;
        }
    }
    std::fclose(file);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeScratchFile(data, size, "Milvor2_v2.14.1-beta2.mv2mximg");
    MoxData image(path);
    if (image.sectionCount() > 65535 || image.versionSuffix != QLatin1String("-beta2"))
        std::abort();
    readSystemSections(image);
    readCameraImage(path);
    return 0;
}
