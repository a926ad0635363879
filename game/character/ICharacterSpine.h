#pragma once

/// The swaying spine on a character's model variant (a kiln::Behaviour that
/// also implements this interface). The Character only enables, disables and
/// resets it.
class ICharacterSpine {
public:
    virtual ~ICharacterSpine() = default;

    /// immediate: re-lay the spine now; otherwise at its next physics step.
    virtual void ResetSpine(bool immediate) = 0;
};
