#pragma once

#include "engine/ui/ILayoutElement.h"

#include "engine/core/Behaviour.h"

namespace kiln {

/// Overrides the sizes an element reports to layout groups (priority 1, so
/// it wins over text and images). Values below 0 leave the others' opinion;
/// ignoreLayout takes the element out of its parent's layout group.
class LayoutElement final : public Behaviour, public ILayoutElement {
    KILN_COMPONENT(LayoutElement, Behaviour);

public:
    LayoutElement();
    ~LayoutElement() override;

    bool ignoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool value) { _ignoreLayout = value; }
    float minWidth() const override { return _minWidth; }
    void SetMinWidth(float value) { _minWidth = value; }
    float minHeight() const override { return _minHeight; }
    void SetMinHeight(float value) { _minHeight = value; }
    float preferredWidth() const override { return _preferredWidth; }
    void SetPreferredWidth(float value) { _preferredWidth = value; }
    float preferredHeight() const override { return _preferredHeight; }
    void SetPreferredHeight(float value) { _preferredHeight = value; }
    float flexibleWidth() const override { return _flexibleWidth; }
    void SetFlexibleWidth(float value) { _flexibleWidth = value; }
    float flexibleHeight() const override { return _flexibleHeight; }
    void SetFlexibleHeight(float value) { _flexibleHeight = value; }
    int layoutPriority() const override { return _layoutPriority; }
    void SetLayoutPriority(int value) { _layoutPriority = value; }

    static void Reflect(TypeBuilder<LayoutElement>& type);

private:
    bool _ignoreLayout = false;
    float _minWidth = -1.0f;
    float _minHeight = -1.0f;
    float _preferredWidth = -1.0f;
    float _preferredHeight = -1.0f;
    float _flexibleWidth = -1.0f;
    float _flexibleHeight = -1.0f;
    int _layoutPriority = 1;
};

}  // namespace kiln
