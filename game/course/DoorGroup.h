#pragma once

#include "engine/core/Behaviour.h"

/// A row of doors of which _numReal, drawn at random each time the course
/// loads, can be knocked over; the others are solid. At creation every active
/// Door on its object or below is made solid, then min(_numReal, doors)
/// distinct doors are made real.
class DoorGroup final : public kiln::Behaviour {
    KILN_COMPONENT(DoorGroup, kiln::Behaviour);  // fields: _numReal

public:
    static void Reflect(kiln::TypeBuilder<DoorGroup>& type);

protected:
    void Awake() override;

private:
    int _numReal = 0;
};
