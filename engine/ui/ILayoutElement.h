#pragma once

namespace kiln {

/// What a component tells layout groups and size fitters about the size its
/// element wants, in canvas units. A negative value means "no opinion". Of
/// several components on one object, the highest layoutPriority with an
/// opinion wins, and among equals the largest value. Text, images, layout
/// groups and LayoutElement implement it.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    virtual int layoutPriority() const { return 0; }
};

}  // namespace kiln
