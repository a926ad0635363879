#pragma once

/// What an exiting screen reports to the transition that exits it: the start
/// and end of its whole exit, and the start and end of the part of its exit
/// that holds back the next screen (its blocking tween outs). Implemented by
/// ScreenTransition; a flow hands out its own.
class IScreenTransitionManager {
public:
    virtual ~IScreenTransitionManager() = default;

    virtual void BeginExitScreenJob() = 0;
    virtual void EndExitScreenJob() = 0;
    virtual void BeginBlockNextScreenJob() = 0;
    virtual void EndBlockNextScreenJob() = 0;
};
