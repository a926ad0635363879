#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/scene/LayerMask.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class PathNodeGroup;

/// Authoring component that lays a path network along a curve: a chain of
/// cubic Bézier segments through control points in this object's local space
/// (point 0, then per segment two handles and the segment's end point),
/// optionally closed into a loop, with a continuity mode per joint (joint j is
/// control point 3j). It can drop its points onto the ground, measure the
/// curve and plot a new PathNodeGroup with nodes at equal parameter steps.
/// Meant for development tools; nothing in the running game calls it. Main
/// thread only. Every message goes to the log at message level and starts
/// with DEBUG_LOG_PREFIX.
///
/// Bad data and misuse:
///   - a spline with fewer than four points has no segment: GetPoint answers
///     the world position of point 0 (of the object without points) and
///     GetVelocity zero, so measuring gives length 0 and plotting makes nothing;
///   - a joint without a mode entry (short _modes from a file) counts as FREE;
///   - a negative control-point index, SetControlPoint past the end, or a mode
///     index past the joints is a caller error: it asserts and changes nothing;
///   - a group class name that is not a registered, concrete PathNodeGroup
///     (or derived) class is logged as an error and stops the plot after the
///     empty group object was made.
class PathSpline final : public kiln::Behaviour {
    KILN_COMPONENT(PathSpline, kiln::Behaviour);

public:
    enum class ePointControlMode : int { FREE = 0, ALIGNED = 1, MIRRORED = 2 };

    static constexpr std::string_view DEBUG_LOG_PREFIX = "PelkoTAVIInterface - ";
    static constexpr float DIST_CHECK_STEP = 0.01f;        // curve parameter per length sample
    static constexpr float DIST_RAYCAST = 1000.0f;         // metres, length of the ground ray
    static constexpr float DIST_RAYCAST_OFFSET = 500.0f;   // metres above a point where the ray starts
    static constexpr std::string_view NODE_GROUP_NAME_PREFIX = "PathNodeGroup_";
    static constexpr std::string_view DEFAULT_NODE_GROUP_CLASS_NAME = "PathNodeGroup";
    static constexpr std::array<kiln::Vector3, 4> DEFAULT_START_POINTS = {
        kiln::Vector3(1, 0, 0), kiln::Vector3(2, 0, 0), kiln::Vector3(3, 0, 0), kiln::Vector3(4, 0, 0)};

    static void Reflect(kiln::TypeBuilder<PathSpline>& type);

    bool _pLoop() const { return _loop; }
    /// Turning the loop on gives the last joint the first joint's mode and
    /// ties the last point onto the first.
    void _pLoop(bool value);
    bool _pTwoWay() const { return _twoWay; }
    void _pTwoWay(bool value) { _twoWay = value; }
    int _pNodeTraverseBehaveDefault() const { return _traverseNodeBehaveDefault; }
    void _pNodeTraverseBehaveDefault(int value) { _traverseNodeBehaveDefault = value; }
    float _pNodeSpacing() const { return _nodeSpacing; }
    void _pNodeSpacing(float value) { _nodeSpacing = value; }
    float _pHeightOffFloor() const { return _heightOffFloor; }
    void _pHeightOffFloor(float value) { _heightOffFloor = value; }
    const std::string& _pNodeGroupClassName() const { return _nodeGroupClassName; }
    void _pNodeGroupClassName(std::string value) { _nodeGroupClassName = std::move(value); }
    kiln::LayerMask _pGroundLayers() const { return _groundLayers; }
    void _pGroundLayers(kiln::LayerMask value) { _groundLayers = value; }
    /// The group made by the last plot; absent when none stands.
    kiln::Ref<PathNodeGroup> _pNodeGroup() const { return _nodeGroup; }
    int _pControlPointCount() const { return static_cast<int>(_points.size()); }
    /// (point count - 1) / 3 in whole numbers; 0 without points.
    int _pCurveCount() const;
    /// Length and node count of the last measurement.
    float _pLength() const { return _length; }
    int _pNodesToPlace() const { return _nodesToPlace; }

    /// Points = DEFAULT_START_POINTS (one straight segment), modes = [FREE, FREE].
    void Reset();
    /// Local-space point `index`; (0, 0, 0) at or past the end.
    kiln::Vector3 GetControlPoint(int index) const;
    /// Moves point `index`, in local space:
    ///  1. a joint drags its neighbouring handles by the same offset (in a
    ///     loop the first and last joints are one: moving either moves both
    ///     and the handles on each side);
    ///  2. stores the point;
    ///  3. re-enforces the mode of the joint the point belongs to.
    void SetControlPoint(int index, kiln::Vector3 point);
    /// Mode of the joint that point `index` belongs to ((index + 1) / 3).
    ePointControlMode GetControlPointMode(int index) const;
    /// Sets that joint's mode (in a loop the first and last joints share it),
    /// then re-enforces it.
    void SetControlPointMode(int index, ePointControlMode mode);
    /// Appends a straight segment of three units along local x from the last
    /// point, with the last joint's mode; closes it again in a loop.
    void AddCurve();

    /// World point of the curve at `parametric` over the whole spline; values
    /// are clamped to [0, 1].
    kiln::Vector3 GetPoint(float parametric) const;
    /// World derivative there: rotation and scale apply, position does not.
    kiln::Vector3 GetVelocity(float parametric) const;
    /// GetVelocity normalised (zero where the curve stands still).
    kiln::Vector3 GetDirection(float parametric) const;

    /// Drops every control point onto the ground: a ray from
    /// DIST_RAYCAST_OFFSET above the point's world position straight down over
    /// DIST_RAYCAST against _groundLayers; a hit puts the point _heightOffFloor
    /// above the hit (world y); a miss leaves it. Modes are not re-enforced.
    void WrapToFloor();
    /// Measures the curve (samples every DIST_CHECK_STEP of the parameter,
    /// the last one just below 1) into _length and derives _nodesToPlace =
    /// floor(_length / _nodeSpacing), or 0 when the spacing is not positive or
    /// longer than the curve. Logs each step.
    void CalculateTotalLength();
    /// Measures _length only (logging up to the estimate); _nodesToPlace stays.
    void CalculateTotalNodesToMake();
    /// Replaces the plotted group:
    ///  1. deletes the old group and measures; stops when no node fits;
    ///  2. makes the object NODE_GROUP_NAME_PREFIX + this object's name with a
    ///     component of _nodeGroupClassName (DEFAULT_NODE_GROUP_CLASS_NAME when
    ///     empty, stored back), at this object's world position under its parent;
    ///  3. makes node i at parameter i / n facing along the curve (node 0 is
    ///     the head), linked i-1 -> i (and back when two-way); in a loop the
    ///     last node links to node 0 (and back when two-way). A non-zero
    ///     _traverseNodeBehaveDefault is given to every link made.
    void PlotNodes();
    /// Destroys the plotted group's object at once, when there is one, and
    /// forgets it. A group on this object or one of its parents (bad scene
    /// data) is only forgotten, with an error.
    void DeleteNodes();

    // Stored with the scene.
    std::vector<kiln::Vector3> _points;         // local space
    std::vector<ePointControlMode> _modes;      // one per joint

protected:
    void Start() override;

private:
    /// Index of the first control point of the segment at `parametric`, and
    /// the segment's own parameter; false when there is no segment.
    bool FindSegment(float parametric, int& outFirstPoint, float& outT) const;
    ePointControlMode ModeOfJoint(int joint) const;
    void EnforceMode(int index);
    void MeasureLength();
    void LogStep(std::string_view text) const;
    /// The group component of the configured class on `groupObject`; nullptr
    /// (logged) when the class is not a concrete PathNodeGroup.
    PathNodeGroup* AddGroupComponent(kiln::GameObject& groupObject);
    void LinkPlotted(PathNodeGroup& group, int from, int to) const;

    int _traverseNodeBehaveDefault = 0;         // an eBehaviourCore value; 0 keeps the link default
    bool _loop = false;
    bool _twoWay = false;
    float _nodeSpacing = 0.0f;                  // world units
    float _heightOffFloor = 0.0f;               // world units
    std::string _nodeGroupClassName;
    kiln::LayerMask _groundLayers;
    kiln::Ref<PathNodeGroup> _nodeGroup;
    int _nodesToPlace = 0;
    float _length = 0.0f;
};
