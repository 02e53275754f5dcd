#pragma once

/** Which in-canvas panels are open. Each panel keeps its own hover, drag and text state in
    a struct of its own. The Link panel's flag is a display option (it is saved). */
struct RollPanelFlags
{
    bool designPanelOpen = false;
    bool helpOverlayOpen = false;
    bool preferencesPanelOpen = false;
    bool cameraPanelOpen = false;
    bool tuningSnapPanelOpen = false;
    bool exportPanelOpen = false;
    bool mergePanelOpen = false;
    bool synthSwapOpen = false;
    bool playbackSettingsPanelOpen = false;
    bool noteDesignPanelOpen = false;
    bool setPitchEditorOpen = false;
    bool mpeDefaultsPanelOpen = false;
    bool mpeRecordingPanelOpen = false;
    bool shortcutOverlayOpen = false;
    bool savePatternPanelOpen = false;
};
