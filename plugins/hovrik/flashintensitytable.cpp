/*
 * Keeps three per-body arrays of one size: the maximum and current intensity as last read, and the
 * intensity at the last opening read. read and refresh fill them from the controller body by body.
 * findCommonPosition and intensityAt derive positions and intensities from them through intensity.
 */
#include "flashintensitytable.h"

#include "controllercount.h"
#include "backendversions.h"
#include "hovrikreport.h"
#include "iomanager.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace {
const int MinimumCapacity = 50;
const int UnreadableMaximum = 4;
}

FlashIntensityTable::FlashIntensityTable(IOManager *connection, const BackendVersions *backendVersions)
    : io(connection), versions(backendVersions)
{
    int devices = 0;
    // A failed count falls back to the minimum capacity; 32 devices also give 50 slots, while 120
    // give 120.
    if (getCount(io, &devices, CountLimit::Numbered, "hovrik max_number_of_devices") != 0)
        devices = MinimumCapacity;
    const size_t size = size_t(std::max(MinimumCapacity, devices));
    maximum.assign(size, 0);
    current.assign(size, 0);
    opening.assign(size, 0);
}

void FlashIntensityTable::read(int n)
{
    readBodies(n, true);
}

void FlashIntensityTable::refresh(int n)
{
    readBodies(n, false);
}

void FlashIntensityTable::readBodies(int n, bool atOpening)
{
    // Below protocol 1.3 nothing is read and earlier values stay.
    if (versions->protocolVersion < VersionTriple(1, 3, -1))
        return;
    // Messages use the settings dialog's translation context.
    const char *tr = "HovrikSettingsDlg";
    for (int i = 0; i < n && stored(i); ++i) {
        const int body = i + 1;
        char reply[IOManager::TextSize];
        // A body without target parameters, or whose query fails, is stored with maximum 0 and
        // intensity 0.
        const bool has = io->getString(reply, "hovrik has_target_parameter b%2.2d", body) == 0
                         && std::strcmp(reply, "yes") == 0;
        int max = 0, value = 0;
        if (has) {
            if (io->getInt(&max, "hovrik target_max_flash_intensity b%2.2d", body) != 0) {
                hovrikReport(io, QCoreApplication::translate(tr, "Error: Unable to get maximum flash intensity from Hovrik %1")
                                     .arg(body));
                // An unreadable maximum is stored as UnreadableMaximum, and an unreadable
                // intensity as 0.
                max = UnreadableMaximum;
            }
            if (io->getInt(&value, "hovrik target_flash_intensity b%2.2d", body) != 0) {
                hovrikReport(io, QCoreApplication::translate(tr, "Error: Unable to get flash intensity from Hovrik %1")
                                     .arg(body));
                value = 0;
            }
        }
        maximum[size_t(i)] = max;
        current[size_t(i)] = value;
        if (atOpening)
            opening[size_t(i)] = value;
    }
    if (atOpening) {
        int position = 0;
        // openingPos stays as before when no common position exists.
        if (findCommonPosition(n, &position))
            openingPos = position;
    }
}

bool FlashIntensityTable::findCommonPosition(int n, int *position) const
{
    *position = 0;
    if (n < 1)
        return true;
    // Positions are tried from 0 upward and the first match wins. With maximum 20 and intensity
    // 10, position 47 gives (940 + 50) / 100 = 9 and position 48 gives (960 + 50) / 100 = 10. So
    // 48 is returned, although 49 to 52 also give 10.
    for (int p = 0; p < Positions; ++p) {
        bool all = true;
        for (int i = 0; i < n && all; ++i)
            all = !stored(i) || current[size_t(i)] == intensity(p, maximum[size_t(i)]);
        if (all) {
            *position = p;
            return true;
        }
    }
    return false;
}

int FlashIntensityTable::intensityAt(int body, int position) const
{
    // Bodies beyond capacity and positions outside 0 to 99 give 0.
    if (!stored(body) || position < 0 || position >= Positions)
        return 0;
    return intensity(position, maximum[size_t(body)]);
}

int FlashIntensityTable::openingIntensity(int body) const
{
    return stored(body) ? opening[size_t(body)] : 0;
}

void FlashIntensityTable::setBody(int body, int maximumIntensity, int currentIntensity)
{
    if (!stored(body))
        return;
    maximum[size_t(body)] = maximumIntensity;
    current[size_t(body)] = currentIntensity;
}
