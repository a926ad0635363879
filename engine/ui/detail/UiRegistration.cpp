/*
 * Makes the ui module's types known to the engine in one call. RegisterUiModule first runs the
 * registration functions defined beside the types they serve, then calls StaticType on each
 * component and asset class. The results of those calls are discarded, since they are made for
 * their side effect of entering the type by name.
 */
#include "engine/ui/detail/UiRegistration.h"

#include "engine/ui/BaseInput.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace kiln::detail {

// Keep this list in step with the module: a new component or asset class needs its own StaticType
// line, and a file with registrations of its own also needs its function called in the first
// block.
void RegisterUiModule() {
    RegisterCanvas();
    RegisterCanvasScaler();
    RegisterContentSizeFitter();
    RegisterFont();
    RegisterGraphicRaycaster();
    RegisterImage();
    RegisterRectOffset();
    RegisterScrollRect();
    RegisterSprite();
    RegisterTextAnchor();
    RegisterUIEvent();
    // Every component and asset type by name, whether or not a linked file
    // refers to it (a scene may name any of them).
    BaseInput::StaticType();
    // Base classes are listed as well as the concrete ones; LayoutGroup, for example, has its own
    // line beside VerticalLayoutGroup.
    BaseInputModule::StaticType();
    Button::StaticType();
    Canvas::StaticType();
    CanvasGroup::StaticType();
    CanvasScaler::StaticType();
    ContentSizeFitter::StaticType();
    EventSystem::StaticType();
    Font::StaticType();
    Graphic::StaticType();
    GraphicRaycaster::StaticType();
    HorizontalLayoutGroup::StaticType();
    Image::StaticType();
    InputField::StaticType();
    LayoutElement::StaticType();
    LayoutGroup::StaticType();
    Mask::StaticType();
    RectMask2D::StaticType();
    RectTransform::StaticType();
    ScrollRect::StaticType();
    SdfText::StaticType();
    Selectable::StaticType();
    Sprite::StaticType();
    StandaloneInputModule::StaticType();
    Text::StaticType();
    TextGraphic::StaticType();
    VerticalLayoutGroup::StaticType();
}

}  // namespace kiln::detail
