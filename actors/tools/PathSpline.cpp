/*
 * Keeps a chain of cubic segments as local-space control points with one mode per joint, and turns
 * it into a group of linked path nodes. Edits go through SetControlPoint, SetControlPointMode and
 * AddCurve, which finish in EnforceMode so that the two handles around a joint keep agreeing.
 * Reads go the other way: FindSegment maps a parameter over the whole spline to four points, and
 * GetPoint and GetVelocity evaluate those and convert to world space. PlotNodes drives the rest in
 * a fixed order: it deletes the old group, measures, derives the node count, then makes and links
 * nodes. Measuring leaves its results in _length and _nodesToPlace, which the plot reads.
 */
#include "actors/tools/PathSpline.h"

#include "actors/tools/PathSplineTools.h"

#include "actors/pathnodes/PathNodeGroup.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "foundation/utilities/PrintableText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

using kiln::Vector3;

namespace {

// Initialised at namespace scope for the sake of the registration call; Reflect mentions the
// constant so that it counts as used.
const bool kModeRegistered = kiln::RegisterEnum<PathSpline::ePointControlMode>(
    "PathSpline.ePointControlMode", {{"FREE", 0}, {"ALIGNED", 1}, {"MIRRORED", 2}});

// Shortest text that reads back to the same float, whatever the locale.
std::string FloatText(float value) {
    // 64 characters are far more than the shortest form of a float needs, so the error code of
    // to_chars is not examined. No terminator is written; result.ptr marks the end of the text.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // Exponents are logged with a capital letter: 1e-05 becomes 1E-05.
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

}  // namespace

void PathSpline::Reflect(kiln::TypeBuilder<PathSpline>& type) {
    (void)kModeRegistered;
    type.Field("_points", &PathSpline::_points)
        .Field("_modes", &PathSpline::_modes)
        .Field("_traverseNodeBehaveDefault", &PathSpline::_traverseNodeBehaveDefault)
        .Field("_loop", &PathSpline::_loop)
        .Field("_twoWay", &PathSpline::_twoWay)
        .Field("_nodeSpacing", &PathSpline::_nodeSpacing)
        .Field("_heightOffFloor", &PathSpline::_heightOffFloor)
        .Field("_nodeGroupClassName", &PathSpline::_nodeGroupClassName)
        .Field("_groundLayers", &PathSpline::_groundLayers)
        .Field("_nodeGroup", &PathSpline::_nodeGroup)
        .Field("_nodesToPlace", &PathSpline::_nodesToPlace)
        .Field("_length", &PathSpline::_length);
}

// Only a development editor outside play mode resets a fresh spline; this
// engine has none, so a spline keeps whatever its scene gave it.
void PathSpline::Start() {
    if (kiln::Application::isEditor() && !kiln::Application::isPlaying() && _points.empty()) Reset();
}

// Neighbouring segments share a joint, so 4 points make 1 curve and 7 make 2. One to three points
// give 0, and points that do not complete a segment are not counted.
int PathSpline::_pCurveCount() const { return _points.empty() ? 0 : (_pControlPointCount() - 1) / 3; }

// _loop must be set before SetControlPoint, which branches on it. Point 0 is set to its own value,
// so the offset is zero and no handle is dragged; what remains is that the last point is
// overwritten with the first and the shared joint's mode is enforced. Turning the loop off leaves
// points and modes as they are.
void PathSpline::_pLoop(bool value) {
    _loop = value;
    if (!value || _points.empty()) return;
    if (!_modes.empty()) _modes.back() = _modes.front();
    SetControlPoint(0, _points[0]);
}

void PathSpline::Reset() {
    _points.assign(DEFAULT_START_POINTS.begin(), DEFAULT_START_POINTS.end());
    _modes.assign({ePointControlMode::FREE, ePointControlMode::FREE});
}

Vector3 PathSpline::GetControlPoint(int index) const {
    // Only a negative index asserts. GetPoint relies on the quiet zero for a spline without
    // points, because local zero transforms to the object's own position.
    if (!KILN_ASSERT(index >= 0, "GetControlPoint: the index must not be negative") || index >= _pControlPointCount()) return Vector3::zero();
    return _points[static_cast<std::size_t>(index)];
}

void PathSpline::SetControlPoint(int index, Vector3 point) {
    const int count = _pControlPointCount();
    if (!KILN_ASSERT(index >= 0 && index < count, "SetControlPoint: the index must name a control point")) return;
    auto at = [this](int i) -> Vector3& { return _points[static_cast<std::size_t>(i)]; };
    if (index % 3 == 0) {
        // Taken before the joint is overwritten below, because the handles must move by the same
        // offset. Indices 0, 3, 6 and so on are joints; for a handle this whole block is skipped.
        const Vector3 delta = point - at(index);
        if (_loop && count >= 4) {
            if (index == 0) {
                at(1) += delta;
                at(count - 2) += delta;
                // The far end is assigned rather than shifted, so both ends coincide exactly even
                // if they were apart before. With 7 points, moving point 0 shifts handles 1 and 5
                // and sets point 6.
                at(count - 1) = point;
            } else if (index == count - 1) {
                at(0) = point;
                at(1) += delta;
                at(index - 1) += delta;
            } else {
                at(index - 1) += delta;
                at(index + 1) += delta;
            }
        } else {
            // An open spline's end joints have a handle on one side only, hence the separate
            // bounds checks.
            if (index > 0) at(index - 1) += delta;
            if (index + 1 < count) at(index + 1) += delta;
        }
    }
    at(index) = point;
    // Must follow the store, since EnforceMode reads the joint and its handles back from _points.
    EnforceMode(index);
}

PathSpline::ePointControlMode PathSpline::GetControlPointMode(int index) const {
    // Groups a joint with the handle on each side: indices 0 and 1 give joint 0, 2 to 4 give joint
    // 1, 5 to 7 give joint 2. Division truncates towards zero, so -1 would also give joint 0,
    // which is why the index itself is tested as well.
    const int joint = (index + 1) / 3;
    KILN_ASSERT(index >= 0 && joint < static_cast<int>(_modes.size()),
                "GetControlPointMode: the index must belong to a joint with a mode");
    return index >= 0 ? ModeOfJoint(joint) : ePointControlMode::FREE;
}

void PathSpline::SetControlPointMode(int index, ePointControlMode mode) {
    const int joint = (index + 1) / 3;
    const int jointCount = static_cast<int>(_modes.size());
    if (!KILN_ASSERT(index >= 0 && joint < jointCount, "SetControlPointMode: the index must belong to a joint with a mode")) return;
    _modes[static_cast<std::size_t>(joint)] = mode;
    if (_loop) {
        if (joint == 0) _modes.back() = mode;
        else if (joint == jointCount - 1) _modes.front() = mode;
    }
    // The index also decides which handle gives way: setting the mode through point 4 keeps handle
    // 4 and moves handle 2, while points 2 and 3 keep handle 2 and move handle 4.
    EnforceMode(index);
}

PathSpline::ePointControlMode PathSpline::ModeOfJoint(int joint) const {
    if (joint < 0 || joint >= static_cast<int>(_modes.size())) return ePointControlMode::FREE;
    return _modes[static_cast<std::size_t>(joint)];
}

void PathSpline::EnforceMode(int index) {
    const int joint = (index + 1) / 3;
    const ePointControlMode mode = ModeOfJoint(joint);
    const int jointCount = static_cast<int>(_modes.size());
    // The end joints of an open spline have no opposite handle to bring into line.
    if (mode == ePointControlMode::FREE || (!_loop && (joint == 0 || joint == jointCount - 1))) return;
    const int count = _pControlPointCount();
    const int middle = joint * 3;
    // The wrap-arounds only come into play in a loop, where a first or last
    // joint has its far handle on the other end of the chain.
    auto before = [count](int i) { return i < 0 ? count - 2 : i; };
    // The last point of a loop repeats point 0, so the handle after it is point 1, and the one
    // before point 0 is count - 2. With 7 points, joint 0 pairs handles 5 and 1, and so does joint
    // 2.
    auto after = [count](int i) { return i >= count ? 1 : i; };
    int fixed = 0;
    int enforced = 0;
    // The handle on the side of the edited point stays and the opposite one is recomputed. An
    // edited joint counts as the side before it.
    if (index <= middle) {
        fixed = before(middle - 1);
        enforced = after(middle + 1);
    } else {
        fixed = after(middle + 1);
        enforced = before(middle - 1);
    }
    // _modes and _points are separate lists and may disagree in length, so a joint that has a mode
    // need not have its points.
    if (count < 4 || middle >= count || fixed < 0 || enforced < 0 || fixed >= count || enforced >= count) return;
    auto at = [this](int i) -> Vector3& { return _points[static_cast<std::size_t>(i)]; };
    // With the joint at x = 3 and the fixed handle at x = 2, the tangent is +1 and MIRRORED puts
    // the other handle at x = 4. If that handle was 2.5 away, ALIGNED puts it at x = 5.5.
    Vector3 tangent = at(middle) - at(fixed);
    if (mode == ePointControlMode::ALIGNED)
        tangent = tangent.normalized() * Vector3::Distance(at(middle), at(enforced));   // keeps its own length
    at(enforced) = at(middle) + tangent;
}

void PathSpline::AddCurve() {
    if (!KILN_ASSERT(!_points.empty(), "AddCurve: Reset the spline before adding curves")) return;
    // A copy, because push_back may reallocate the vector and leave a reference dangling.
    const Vector3 p = _points.back();
    _points.push_back({p.x + 1.0f, p.y, p.z});
    _points.push_back({p.x + 2.0f, p.y, p.z});
    _points.push_back({p.x + 3.0f, p.y, p.z});
    _modes.push_back(_modes.empty() ? ePointControlMode::FREE : _modes.back());
    // The former last joint now has a handle on both sides. Going from 4 to 7 points this is index
    // 3, so handle 2 stays and the new handle 4 is adjusted.
    EnforceMode(_pControlPointCount() - 4);
    if (_loop) {
        // In a loop the third new point gives way to the start point, so only the two new handles
        // keep the straight layout. Enforcing joint 0 afterwards keeps the handle before the end
        // and moves handle 1.
        _points.back() = _points.front();
        _modes.back() = _modes.front();
        EnforceMode(0);
    }
}

bool PathSpline::FindSegment(float parametric, int& outFirstPoint, float& outT) const {
    const int curves = _pCurveCount();
    if (curves < 1) return false;
    // The end belongs to the last segment at its own parameter 1; there is no segment starting
    // there.
    if (parametric >= 1.0f) {
        outT = 1.0f;
        outFirstPoint = _pControlPointCount() - 4;
        return true;
    }
    // With 2 curves, 0.75 becomes 1.5: segment 1, first point 3, own parameter 0.5.
    const float t = kiln::Mathf::Clamp01(parametric) * static_cast<float>(curves);
    // A float just below 1 times the count may round up to the count itself.
    const int segment = std::min(static_cast<int>(t), curves - 1);
    // Comes out as 1 when the index was held back above, so the result is still the end of the
    // last segment.
    outT = t - static_cast<float>(segment);
    outFirstPoint = segment * 3;
    return true;
}

Vector3 PathSpline::GetPoint(float parametric) const {
    int first = 0;
    float t = 0.0f;
    if (!FindSegment(parametric, first, t)) return transform().TransformPoint(GetControlPoint(0));
    const auto* p = &_points[static_cast<std::size_t>(first)];
    return transform().TransformPoint(PathSplineTools::GetPoint(p[0], p[1], p[2], p[3], t));
}

Vector3 PathSpline::GetVelocity(float parametric) const {
    int first = 0;
    float t = 0.0f;
    if (!FindSegment(parametric, first, t)) return Vector3::zero();
    const auto* p = &_points[static_cast<std::size_t>(first)];
    const kiln::Transform& own = transform();
    // TransformPoint adds the object's position, which a derivative must not contain, so it is
    // subtracted again. The derivative is taken over the segment's own parameter and is not scaled
    // by the number of segments.
    return own.TransformPoint(PathSplineTools::GetFirstDerivative(p[0], p[1], p[2], p[3], t)) - own.position();
}

Vector3 PathSpline::GetDirection(float parametric) const { return GetVelocity(parametric).normalized(); }

void PathSpline::WrapToFloor() {
    // Points moved by hand since the last physics step must be seen by the rays.
    kiln::Physics::SyncTransforms();
    const kiln::Transform& own = transform();
    for (Vector3& point : _points) {
        const Vector3 world = own.TransformPoint(point);
        kiln::RaycastHit hit;
        // Starting 500 above and running 1000 down, the ray covers 500 on either side of the
        // point, so ground above the point is found too.
        if (!kiln::Physics::Raycast(world + Vector3(0.0f, DIST_RAYCAST_OFFSET, 0.0f), Vector3::down(), hit,
                                    DIST_RAYCAST, _groundLayers))
            continue;
        // The height is added in world space before converting back, so it stays vertical when the
        // object is rotated.
        point = own.InverseTransformPoint(hit.point + Vector3(0.0f, _heightOffFloor, 0.0f));
    }
}

void PathSpline::LogStep(std::string_view text) const {
    std::string message(DEBUG_LOG_PREFIX);
    message += text;
    kiln::Debug::Log(message, this);
}

void PathSpline::MeasureLength() {
    LogStep("Calculating Current Length of Spline with step size of: " + FloatText(DIST_CHECK_STEP));
    _length = 0.0f;
    Vector3 previous = GetPoint(0.0f);
    // Repeated addition keeps the last sample just below 1, as the measured
    // lengths of existing networks assume.
    for (float t = DIST_CHECK_STEP; t <= 1.0f; t += DIST_CHECK_STEP) {
        const Vector3 current = GetPoint(t);
        // Adds straight chords between world-space samples, so bends come out slightly short. The
        // samples are shared by the whole spline: with 10 segments, about ten fall on each.
        _length += Vector3::Distance(current, previous);
        previous = current;
    }
    LogStep("Spline estimated to be: " + FloatText(_length));
}

void PathSpline::CalculateTotalNodesToMake() { MeasureLength(); }

void PathSpline::CalculateTotalLength() {
    MeasureLength();
    LogStep("Node Spacing Set to be: " + FloatText(_nodeSpacing));
    if (_nodeSpacing <= 0.0f) {
        LogStep("Node spacing is either 0 or negative, can not create nodes.");
        // Clearing the count matters beyond the log, since PlotNodes would otherwise go on with
        // the number from an earlier measurement.
        _nodesToPlace = 0;
        return;
    }
    if (_length < _nodeSpacing) {
        LogStep("Spline is shorter than node spacing, no nodes will be made.");
        _nodesToPlace = 0;
        return;
    }
    const float quotient = _length / _nodeSpacing;
    // A length of 10 with a spacing of 3 gives 3.33, so 3 nodes.
    _nodesToPlace = kiln::Mathf::FloorToInt(quotient);
    LogStep("Spacing and Lenth will allow for " + std::to_string(_nodesToPlace) + " nodes. (" + FloatText(quotient) +
            ")");
}

void PathSpline::DeleteNodes() {
    LogStep("Deleting Old Nodes");
    PathNodeGroup* group = _nodeGroup.Get();
    // Forgotten before any of the exits below, so neither a refused nor a completed deletion
    // leaves the old group referenced.
    _nodeGroup = kiln::Ref<PathNodeGroup>();
    if (!group) return;
    // A scene may name a group on this object or above it; destroying that
    // would destroy the spline in the middle of its own call.
    if (transform().IsChildOf(group->transform())) {
        const std::string groupName = PelkoEngine::PrintableText(group->gameObject().name());
        kiln::Debug::LogError(
            std::string(DEBUG_LOG_PREFIX) + "Node group '" + groupName + "' holds this spline, it is not deleted.",
            this);
        return;
    }
    kiln::DestroyImmediate(&group->gameObject());
}

PathNodeGroup* PathSpline::AddGroupComponent(kiln::GameObject& groupObject) {
    if (_nodeGroupClassName.empty()) _nodeGroupClassName = DEFAULT_NODE_GROUP_CLASS_NAME;
    // Only registered component classes can be made, and only group classes are accepted.
    const kiln::TypeInfo* type = kiln::TypeRegistry::Find(_nodeGroupClassName);
    // The IsA test is what makes the static_cast below valid.
    if (!type || type->IsAbstract() || !type->IsA(PathNodeGroup::StaticType())) {
        kiln::Debug::LogError(std::string(DEBUG_LOG_PREFIX) + "Node group class '" +
                                  PelkoEngine::PrintableText(_nodeGroupClassName) +
                                  "' is not PathNodeGroup or a class derived from it, no nodes will be made.",
                              this);
        return nullptr;
    }
    return static_cast<PathNodeGroup*>(groupObject.AddComponent(*type));
}

void PathSpline::LinkPlotted(PathNodeGroup& group, int from, int to) const {
    NodeLink* link = group.MakeLink(from, to);
    // The link is tested because MakeLink's result may be null.
    if (link && _traverseNodeBehaveDefault != 0) link->_traverseLinkBehaviour = _traverseNodeBehaveDefault;
}

void PathSpline::PlotNodes() {
    LogStep("Request To Plot New Nodes");
    // Deleting comes first, so a plot that then stops for lack of nodes leaves no outdated group
    // standing.
    DeleteNodes();
    CalculateTotalLength();
    if (_nodesToPlace < 1) return;
    LogStep(std::string("Nodes will have 2 way links: ") + (_twoWay ? "True" : "False"));

    kiln::GameObject* groupObject = kiln::GameObject::Create(std::string(NODE_GROUP_NAME_PREFIX) + gameObject().name());
    PathNodeGroup* group = AddGroupComponent(*groupObject);
    if (!group) return;
    _nodeGroup = group;
    groupObject->transform().SetPosition(transform().position());
    // The group becomes a sibling of the spline, not its child, so it does not hang on the
    // spline's own transform.
    groupObject->transform().SetParent(transform().parent(), true);

    const int n = _nodesToPlace;
    // Nodes sit at 0, 1/n and so on up to (n - 1)/n; for n = 4 that is 0, 0.25, 0.5 and 0.75.
    // Parameter 1 gets no node: in a loop it is the same place as node 0, and the closing link
    // spans that last stretch. Steps are equal in parameter, so world distances between nodes can
    // differ from _nodeSpacing.
    const float step = 1.0f / static_cast<float>(n);
    float t = 0.0f;
    for (int i = 0; i < n; ++i) {
        PathNode* node = group->MakeNode(GetPoint(t), GetDirection(t));
        // Links run back to the previous node, so the first pass makes none, and a single node
        // stays unlinked even in a loop.
        if (i >= 1 && node) {
            LinkPlotted(*group, i - 1, i);
            if (_twoWay) LinkPlotted(*group, i, i - 1);
            if (i == n - 1 && _loop) {
                LinkPlotted(*group, i, 0);
                if (_twoWay) LinkPlotted(*group, 0, i);
            }
        }
        t += step;
    }
    LogStep("Node creation complete.");
}
