#pragma once
#include <map>

/** What the record-options menu marks for recording: pitch, the three MPE dimensions and the CC
    lanes (lane id to flag; a lane missing from the map is not armed). Entries of removed
    lanes stay, so a lane that comes back with the same id is armed again. */
struct RecordTargetState
{
    bool recordPitch = false, recordPressure = false, recordSlide = false, recordPan = false;
    std::map<int, bool> laneRecordMap;

    bool isLaneArmed (int laneId) const
    {
        const auto it = laneRecordMap.find (laneId);
        return it != laneRecordMap.end() && it->second;
    }
};
