#!/usr/bin/env python3
"""Writes the game screens' templates (content/Resources/Screens/*.prefab.json).

The layout is made for a 1280 x 720 reference canvas scaled by height, so the
height is always 720 units and the width runs from 960 (4:3) to 1680 (21:9).
Elements hang from the corners and edges of the safe-area panel and the
centre column stays within 960 units, so every screen stays whole from 4:3 to
21:9. Run from the repository root: python3 scripts/content/make_screen_templates.py
"""
import json
import os

OUT = os.path.join("content", "Resources", "Screens")

PRIMARY = [0.98, 0.62, 0.10, 1]
SECONDARY = [0.20, 0.55, 0.90, 1]
NEUTRAL = [0.35, 0.38, 0.45, 1]
PANEL = [0.12, 0.14, 0.22, 0.94]
PANEL_SOLID = [0.12, 0.14, 0.22, 1]   # over the front end's racer
WHITE = [1, 1, 1, 1]
LOCKED = [1, 1, 1, 1]

# Pictures written by scripts/make_screen_sprites.py.
UI = "UI/Screens/"
BUTTON = UI + "Button"
BUTTON_SELECTED = UI + "ButtonSelected"
CLIPS = "Screens/Clips/"


class Template:
    def __init__(self, root_name):
        self.objects = []
        self.next_id = 1
        self.root = self.obj(root_name, None, [])

    def obj(self, name, parent, components, active=True):
        oid = self.next_id
        self.next_id += 1
        o = {"id": oid, "name": name}
        if parent is not None:
            o["parent"] = parent
        if not active:
            o["active"] = False
        o["components"] = components
        self.objects.append(o)
        return oid

    def add(self, oid, component):
        for o in self.objects:
            if o["id"] == oid:
                o["components"].append(component)
                return
        raise KeyError(oid)

    def write(self, path):
        with open(path, "w") as f:
            f.write('{"objects": [\n')
            f.write(",\n".join("    " + json.dumps(o) for o in self.objects))
            f.write("\n]}\n")


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=None):
    anchor_max = anchor_max or anchor_min
    fields = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "anchoredPosition": list(pos),
              "sizeDelta": list(size)}
    if pivot is not None:
        fields["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": fields}


def fill():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def image(color=WHITE, raycast=True, sprite=None, sliced=False):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = {"asset": sprite}
        if sliced:
            fields["type"] = "Sliced"
        else:
            fields["preserveAspect"] = True
    return {"type": "Image", "fields": fields}


def rounded(color, raycast=True):
    """A rounded, toy-block background for buttons and panels."""
    return image(color, raycast, BUTTON, True)


def animation(*clips):
    """A legacy Animation that does not play by itself; the screens play its first clip."""
    fields = {"playAutomatically": False}
    if clips:
        fields["clip"] = {"asset": CLIPS + clips[0]}
        fields["clips"] = [{"asset": CLIPS + c} for c in clips]
    return {"type": "Animation", "fields": fields}


def padlock(t, parent, r):
    return t.obj("Padlock", parent, [r, image(WHITE, False, UI + "Padlock")])


def ref(oid, component=None):
    r = {"ref": oid}
    if component:
        r["component"] = component
    return r


def text(t, parent, name, key, fallback, r, size=36, colour=WHITE, align="MiddleCenter", active=True):
    comps = [r, {"type": "Text", "fields": {"text": fallback, "fontSize": size, "alignment": align, "color": colour,
                                             "raycastTarget": False}}]
    if key:
        comps.append({"type": "LocalisedLabel", "fields": {"_key": key}})
    return t.obj(name, parent, comps, active)


def button(t, parent, name, method, target, r, key, fallback, colour=SECONDARY, label_size=36, active=True):
    """A rounded-looking button: background image, click sending `method` to `target`, a localised label."""
    oid = t.obj(name, parent, [r, rounded(colour)], active)
    t.add(oid, {"type": "Button", "fields": {"targetGraphic": ref(oid, "Image"), "onClick": {
        "persistentCalls": [{"target": ref(target), "method": method, "argument": ""}]}}})
    if fallback:
        text(t, oid, "Label", key, fallback, fill(), label_size)
    return oid


def screen_root(t, screen_type, depth, extra_fields=None, extra_components=()):
    t.add(t.root, fill())
    t.add(t.root, {"type": "Canvas"})
    safe = t.obj("SafeArea", t.root, [fill(), {"type": "CanvasGroup"}])
    fields = {"_kguiScreenDepth": depth, "_screenSafeRect": ref(safe, "RectTransform"),
              "_screenFadeCanvasGroup": ref(safe, "CanvasGroup"), "_fadeInSpeed": 0.2}
    fields.update(extra_fields or {})
    for c in extra_components:
        t.add(t.root, c)
    t.add(t.root, {"type": screen_type, "fields": fields})
    return safe


def set_fields(t, oid, component_type, fields):
    for o in t.objects:
        if o["id"] == oid:
            for c in o["components"]:
                if c["type"] == component_type:
                    c.setdefault("fields", {}).update(fields)
                    return
    raise KeyError((oid, component_type))


def reward_image(t, parent, name, r):
    """A UIRewardImage: a hat picture or a skin swatch."""
    oid = t.obj(name, parent, [r])
    hat = t.obj("Hat", oid, [fill(), image(WHITE, False, UI + "Hat_None")])
    skin = t.obj("Skin", oid, [fill()])
    swatch = t.obj("Colour", skin, [fill(), image(WHITE, False, UI + "Skin")])
    t.add(oid, {"type": "UIRewardImage", "fields": {"_imgHat": ref(hat, "Image"), "_transSkin": ref(skin),
                                                    "_imgSkinColor": ref(swatch, "Image")}})
    return oid


def reward_plate(t, parent, pos, size):
    """A light tile behind a large reward picture, so its dark outlines read on a dark panel."""
    return t.obj("RewardPlate", parent, [rect((0.5, 0.5), None, pos, (size + 30, size + 30)),
                                         rounded([0.9, 0.9, 0.95, 1], False)])


def xp_bar(t, parent, r):
    """An XPBar 420 wide: next level number, the bar with its fill and label, the next reward."""
    oid = t.obj("XPBar", parent, [r])
    level_bg = t.obj("LevelNext", oid, [rect((0, 0.5), None, (32, 0), (64, 64)), rounded(PRIMARY, False)])
    level = text(t, level_bg, "Number", None, "2", fill(), 34)
    bar = t.obj("Bar", oid, [rect((0, 0.5), None, (214, 0), (280, 40)), image([0.1, 0.1, 0.1, 0.8], False)])
    fill_img = t.obj("Fill", bar, [rect((0, 0.5), (0, 0.5), (0, 0), (112, 40), (0, 0.5)),
                                   image([0.35, 0.85, 0.35, 1], False)])
    xp = text(t, bar, "Xp", None, "0/100", fill(), 26)
    reward = reward_image(t, oid, "NextReward", rect((1, 0.5), None, (-32, 0), (64, 64)))
    t.add(oid, {"type": "XPBar", "fields": {"_txtPlayerLevelNext": ref(level, "Text"), "_txtXp": ref(xp, "Text"),
                                            "_xpSlider": ref(fill_img, "Image"),
                                            "_rewardImage": ref(reward, "UIRewardImage")}})
    return oid


def front_end():
    t = Template("ScreenFrontEnd")
    safe = screen_root(t, "ScreenFrontEnd", 10)
    root = t.root
    main = t.obj("Main", safe, [fill()])
    name_bg = t.obj("Name", main, [rect((0, 1), None, (24, -24), (360, 64), (0, 1)), rounded(PANEL)])
    name_text = text(t, name_bg, "Text", None, "", rect((0, 0), (1, 1), (0, 0), (-24, 0)), 32, align="MiddleLeft")
    t.add(name_bg, {"type": "InputField", "fields": {"characterLimit": 16, "textComponent": ref(name_text, "Text")}})
    bar = xp_bar(t, main, rect((1, 1), None, (-24, -24), (420, 64), (1, 1)))
    title = text(t, main, "Title", "SCREENFRONTEND/TITLE", "Hat Dash", rect((0.5, 1), None, (0, -90), (640, 120), (0.5, 1)), 84)
    del title
    closet = button(t, main, "BtnCloset", "OnBtnCloset", root, rect((0, 0), None, (24, 40), (220, 90), (0, 0)),
                    "SCREENFRONTEND/CLOSET", "Closet")
    t.add(closet, {"type": "Pulser"})
    button(t, main, "BtnPlay", "OnBtnPlay", root, rect((0.5, 0), None, (0, 40), (320, 110), (0.5, 0)),
           "SCREENFRONTEND/PLAY", "Play", PRIMARY, 48)
    button(t, main, "BtnLuckyDip", "OnBtnLuckyDip", root, rect((1, 0), None, (-24, 40), (220, 90), (1, 0)),
           "SCREENFRONTEND/LUCKY_DIP", "Lucky Dip")

    # Active in the template: the screen collects the closet buttons that are active at its creation.
    closet_mode = t.obj("Closet", safe, [fill()])
    button(t, closet_mode, "BtnHats", "OnBtnClosetHatsTab", root, rect((0, 1), None, (24, -24), (200, 70), (0, 1)),
           "SCREENFRONTEND/HATS", "Hats")
    button(t, closet_mode, "BtnSkins", "OnBtnClosetSkinsTab", root, rect((0, 1), None, (240, -24), (200, 70), (0, 1)),
           "SCREENFRONTEND/SKINS", "Skins")
    button(t, closet_mode, "BtnBack", "OnBtnClosetBack", root, rect((1, 1), None, (-24, -24), (180, 70), (1, 1)),
           "COMMON/BACK", "Back", NEUTRAL)
    # Along the bottom, so the racer above shows what is tried on; opaque, as the tabs only reorder them.
    hats = t.obj("HatsPanel", closet_mode, [rect((0.5, 0), None, (0, 16), (900, 300), (0.5, 0)),
                                            rounded(PANEL_SOLID, False)])
    skins = t.obj("SkinsPanel", closet_mode, [rect((0.5, 0), None, (0, 16), (900, 300), (0.5, 0)),
                                              rounded(PANEL_SOLID, False)])
    for i in range(14):
        x = -378 + (i % 7) * 126
        y = 64 - (i // 7) * 128
        b = t.obj("Hat%d" % (i + 1), hats, [rect((0.5, 0.5), None, (x, y), (110, 110)), rounded([0.9, 0.9, 0.95, 1])])
        pic = t.obj("Picture", b, [rect((0.5, 0.5), None, (0, 4), (84, 84)), image(WHITE, False, UI + "Hat_None")])
        lock = padlock(t, b, rect((1, 0), None, (-20, 20), (40, 40)))
        t.add(b, {"type": "Button", "fields": {"targetGraphic": ref(b, "Image"), "onClick": {
            "persistentCalls": [{"target": ref(b), "method": "OnClicked", "argument": ""}]}}})
        t.add(b, {"type": "ClosetButton_Hat", "fields": {"_imgPadlock": ref(lock, "Image"), "_pulser": ref(b, "Pulser"),
                                                         "_imgBg": ref(b, "Image"), "_imgHat": ref(pic, "Image"),
                                                         "_spriteBgSelected": {"asset": BUTTON_SELECTED}}})
        t.add(b, {"type": "Pulser", "fields": {"_scale": 1.1}})
    for i in range(12):
        x = -325 + (i % 6) * 130
        y = 64 - (i // 6) * 128
        b = t.obj("Skin%d" % (i + 1), skins, [rect((0.5, 0.5), None, (x, y), (110, 110)), rounded([0.9, 0.9, 0.95, 1])])
        frame = t.obj("Selected", b, [fill(), image(WHITE, False, BUTTON_SELECTED, True)], active=False)
        swatch = t.obj("Swatch", b, [rect((0.5, 0.5), None, (0, 4), (84, 84)), image(WHITE, False, UI + "Skin")])
        lock = padlock(t, b, rect((1, 0), None, (-20, 20), (40, 40)))
        t.add(b, {"type": "Button", "fields": {"targetGraphic": ref(b, "Image"), "onClick": {
            "persistentCalls": [{"target": ref(b), "method": "OnClicked", "argument": ""}]}}})
        t.add(b, {"type": "ClosetButton_Skin", "fields": {"_imgPadlock": ref(lock, "Image"), "_pulser": ref(b, "Pulser"),
                                                          "_imgSkin": ref(swatch, "Image"),
                                                          "_imgSelectedFrame": ref(frame, "Image")}})
        t.add(b, {"type": "Pulser", "fields": {"_scale": 1.1}})
    set_fields(t, root, "ScreenFrontEnd", {
        "_txtName": ref(name_bg, "InputField"), "_xpBar": ref(bar, "XPBar"), "_transMode_Main": ref(main),
        "_transMode_Closet": ref(closet_mode), "_transClosetPanelHats": ref(hats), "_transClosetPanelSkins": ref(skins),
        "_closetButtonPulser": ref(closet, "Pulser")})
    return t


def tournament_entry(t, parent, name, bg_sprite):
    """The entry's background sprite carries its colour: the button only greys it while locked."""
    e = t.obj(name, parent, [rect((0, 1), (1, 1), (0, 0), (0, 100), (0.5, 1)), image(WHITE, True, bg_sprite, True),
                             animation("PopIn")])
    icon = t.obj("Icon", e, [rect((0, 0.5), None, (60, 0), (84, 84)), image(WHITE, False, UI + "Tournament_WallDash")])
    label = text(t, e, "Label", None, "", rect((0, 0), (1, 1), (20, 0), (-260, 0)), 38, align="MiddleLeft")
    lock = padlock(t, e, rect((0, 0.5), None, (60, 0), (60, 60)))
    empty = t.obj("CupEmpty", e, [rect((1, 0.5), None, (-60, 0), (64, 64)),
                                  image([1, 1, 1, 0.45], False, UI + "Cup")])
    full = t.obj("CupFull", e, [rect((1, 0.5), None, (-60, 0), (64, 64)), image([1.0, 0.8, 0.1, 1], False, UI + "Cup")],
                 active=False)
    t.add(e, {"type": "Button", "fields": {"targetGraphic": ref(e, "Image"), "onClick": {
        "persistentCalls": [{"target": ref(e), "method": "OnClicked", "argument": ""}]}}})
    t.add(e, {"type": "TournamentButton", "fields": {
        "_animShow": ref(e, "Animation"), "_txtLabel": ref(label, "Text"), "_imgIcon": ref(icon, "Image"),
        "_imgPadlock": ref(lock, "Image"), "_imgBg": ref(e, "Image"), "_button": ref(e, "Button"),
        "_cupIconEmpty": ref(empty, "Image"), "_cupIconFull": ref(full, "Image"),
        "_bgSprites": [{"asset": UI + "TournamentBg1"}, {"asset": UI + "TournamentBg2"}]}})
    return e


def tournament_select():
    t = Template("ScreenTournamentSelect")
    safe = screen_root(t, "ScreenTournamentSelect", 10, extra_components=[animation("ScreenPop")])
    root = t.root
    button(t, safe, "BtnBack", "OnBackClicked", root, rect((0, 1), None, (24, -24), (180, 70), (0, 1)),
           "COMMON/BACK", "Back", NEUTRAL)
    text(t, safe, "Title", "SCREENTOURNAMENTSELECT/TITLE", "Choose a Tournament",
         rect((0.5, 1), None, (0, -24), (520, 70), (0.5, 1)), 44)
    scroll = t.obj("List", safe, [rect((0.5, 0), (0.5, 1), (0, -40), (660, -220)), rounded(PANEL_SOLID)])
    viewport = t.obj("Viewport", scroll, [rect((0, 0), (1, 1), (0, 0), (-20, -20)), {"type": "RectMask2D"}])
    content = t.obj("Content", viewport, [rect((0, 1), (1, 1), (0, 0), (0, 560), (0.5, 1))])
    t.add(content, {"type": "VerticalLayoutGroup", "fields": {"spacing": 12, "childControlWidth": True,
                                                              "childControlHeight": False,
                                                              "childForceExpandWidth": True,
                                                              "childForceExpandHeight": False}})
    t.add(scroll, {"type": "ScrollRect", "fields": {"content": ref(content, "RectTransform"),
                                                    "viewport": ref(viewport, "RectTransform"),
                                                    "horizontal": False, "vertical": True}})
    first = tournament_entry(t, content, "Entry1", UI + "TournamentBg1")
    second = tournament_entry(t, content, "Entry2", UI + "TournamentBg2")
    set_fields(t, root, "ScreenTournamentSelect", {
        "_buttonPrototype1": ref(first, "TournamentButton"), "_buttonPrototype2": ref(second, "TournamentButton"),
        "_buttonsScrollRect": ref(scroll, "ScrollRect"), "_buttonsContainer": ref(content, "VerticalLayoutGroup"),
        "_animShowScreen": ref(root, "Animation")})
    return t


def lucky_dip():
    t = Template("ScreenOverlayLuckyDip")
    safe = screen_root(t, "ScreenOverlayLuckyDip", 60)
    root = t.root
    dim = t.obj("Dimmer", safe, [fill(), image([0, 0, 0, 0.6])])
    del dim
    panel = t.obj("Panel", safe, [rect((0.5, 0.5), None, (0, 0), (620, 480)), rounded(PANEL_SOLID)])
    text(t, panel, "Title", "SCREENOVERLAYLUCKYDIP/TITLE", "Lucky Dip!", rect((0.5, 1), None, (0, -24), (420, 70), (0.5, 1)), 48)
    text(t, panel, "Hint", "SCREENOVERLAYLUCKYDIP/HINT", "Watch a video to win this prize",
         rect((0.5, 1), None, (0, -96), (560, 44), (0.5, 1)), 28)
    reward_plate(t, panel, (0, 10), 140)
    reward_image(t, panel, "Reward", rect((0.5, 0.5), None, (0, 10), (140, 140)))
    badge = t.obj("BadgeNew", panel, [rect((0.5, 0.5), None, (100, 70), (110, 48)), rounded([0.9, 0.2, 0.2, 1], False)])
    text(t, badge, "Label", "SCREENOVERLAYLUCKYDIP/NEW", "New!", fill(), 28)
    watch = button(t, panel, "BtnWatchAd", "OnBtnWatchAd", root, rect((0.5, 0), None, (-150, 30), (270, 96), (0.5, 0)),
                   "SCREENOVERLAYLUCKYDIP/WATCH", "Watch Video", PRIMARY, 34)
    button(t, panel, "BtnCollect", "OnBtnCollect", root, rect((0.5, 0), None, (150, 30), (270, 96), (0.5, 0)),
           "SCREENOVERLAYLUCKYDIP/COLLECT", "Collect", SECONDARY, 34)
    button(t, panel, "BtnCancel", "OnBtnCancel", root, rect((1, 1), None, (-12, -12), (64, 64), (1, 1)),
           "SCREENOVERLAYLUCKYDIP/CLOSE", "X", NEUTRAL, 34)
    set_fields(t, root, "ScreenOverlayLuckyDip", {"_goBadgeNew": ref(badge), "_btnWatchAd": ref(watch, "Button")})
    return t


def results():
    t = Template("ScreenResults")
    safe = screen_root(t, "ScreenResults", 20, extra_components=[animation("ResultsShow"),
                                                                 {"type": "ScreenResults_AnimationEventReceiver"}])
    root = t.root
    win = t.obj("BannerWin", safe, [rect((0.5, 1), None, (0, -24), (640, 110), (0.5, 1)), rounded(PRIMARY, False)])
    headline = text(t, win, "Headline", None, "You Qualified!", fill(), 60)
    lose = t.obj("BannerLose", safe, [rect((0.5, 1), None, (0, -24), (640, 110), (0.5, 1)), rounded(NEUTRAL, False)])
    text(t, lose, "Headline", "SCREENRESULTS/ELIMINATED", "Eliminated!", fill(), 60)
    # The line-up of racers fills the middle of the picture: the points sit on
    # a dark panel below it, above the buttons, where white text reads and
    # covers no racer.
    points = t.obj("Points", safe, [rect((0.5, 0), None, (0, 146), (640, 128), (0.5, 0)), rounded(PANEL, False)])
    text(t, points, "PointsTitle", "SCREENRESULTS/PARTY_POINTS", "Party Points",
         rect((0.5, 1), None, (-100, -6), (300, 52), (0.5, 1)), 36)
    earned = text(t, points, "PointsValue", None, "0", rect((0.5, 1), None, (110, -6), (140, 52), (0.5, 1)), 48)
    bonus = t.obj("Bonus", points, [rect((1, 1), None, (-16, -6), (120, 52), (1, 1)), {"type": "Text", "fields": {
        "text": "", "fontSize": 44, "alignment": "MiddleCenter", "color": PRIMARY, "raycastTarget": False}},
        animation("Bounce")], active=False)
    bar = xp_bar(t, points, rect((0.5, 0), None, (0, 8), (420, 64), (0.5, 0)))

    unlocked = t.obj("Unlocked", safe, [rect((0.5, 0.5), None, (0, 40), (560, 380)), rounded(PANEL_SOLID), {"type": "CanvasGroup"}, animation("FadeIn")],
                     active=False)
    text(t, unlocked, "Title", "SCREENRESULTS/UNLOCKED", "New item unlocked!",
         rect((0.5, 1), None, (0, -20), (500, 60), (0.5, 1)), 40)
    reward_plate(t, unlocked, (0, 20), 130)
    reward = reward_image(t, unlocked, "Reward", rect((0.5, 0.5), None, (0, 20), (130, 130)))
    button(t, unlocked, "BtnEquip", "OnBtnUnlockEquip", root, rect((0.5, 0), None, (-130, 24), (240, 90), (0.5, 0)),
           "SCREENRESULTS/EQUIP", "Wear it", PRIMARY)
    button(t, unlocked, "BtnNoThanks", "OnBtnUnlockNoThanks", root, rect((0.5, 0), None, (130, 24), (240, 90), (0.5, 0)),
           "SCREENRESULTS/NO_THANKS", "No thanks", NEUTRAL)

    ads = t.obj("Offer", safe, [rect((0.5, 0), None, (0, 30), (700, 110), (0.5, 0)), {"type": "CanvasGroup"}, animation("FadeIn")], active=False)
    button(t, ads, "BtnWatchAd", "OnBtnWatchAd", root, rect((0, 0.5), None, (170, 0), (330, 104)),
           "SCREENRESULTS/WATCH_BONUS", "Watch: Triple Points", PRIMARY, 32)
    button(t, ads, "BtnContinue", "OnBtnContinue", root, rect((1, 0.5), None, (-170, 0), (330, 104)),
           "SCREENRESULTS/CONTINUE", "Continue", SECONDARY, 36)
    cont = t.obj("Continue", safe, [rect((0.5, 0), None, (0, 30), (340, 110), (0.5, 0)), {"type": "CanvasGroup"}, animation("FadeIn")],
                 active=False)
    button(t, cont, "BtnContinue", "OnBtnContinue", root, fill(), "SCREENRESULTS/CONTINUE", "Continue", PRIMARY, 40)
    set_fields(t, root, "ScreenResults", {
        "_animation": ref(root, "Animation"), "_txtWin": ref(headline), "_goBannerWin": ref(win), "_goBannerLose": ref(lose),
        "_txtXpEarned": ref(earned, "Text"), "_txtPartyPointsBonus": ref(bonus, "Text"),
        "_animPartyPointsBonus": ref(bonus, "Animation"), "_xpBar": ref(bar, "XPBar"),
        "_animationEventReceiver": ref(root, "ScreenResults_AnimationEventReceiver"),
        "_transUnlocked": ref(unlocked), "_animUnlocked": ref(unlocked, "Animation"),
        "_rewardImage": ref(reward, "UIRewardImage"), "_transAds": ref(ads), "_animAds": ref(ads, "Animation"),
        "_transContinue": ref(cont), "_animContinue": ref(cont, "Animation")})
    return t


def elimination():
    t = Template("ScreenElimination")
    safe = screen_root(t, "ScreenElimination", 15, extra_components=[animation("ScreenPop")])
    root = t.root
    box = t.obj("Counter", safe, [rect((0.5, 1), None, (0, -24), (360, 100), (0.5, 1)), rounded(PANEL, False),
                                  animation("Pulse")])
    text(t, box, "Title", "SCREENELIMINATION/STILL_IN", "Still in", rect((0, 0), (0.5, 1), (0, 0), (0, 0)), 32)
    count = text(t, box, "Count", None, "0/0", rect((0.5, 0), (1, 1), (0, 0), (0, 0)), 52)
    set_fields(t, root, "ScreenElimination", {"_txtEntrants": ref(count, "Text"), "_animScreenIntro": ref(root, "Animation"),
                                              "_animPulseEntrants": ref(box, "Animation")})
    return t


def scale_curves(path, keys):
    return [{"path": path, "property": "localScale." + axis, "keys": keys} for axis in ("x", "y")]


def clips():
    """Show clips of the screens' Animations: panels and entries pop in, a counter pulses.
    The screen fade owns the safe area's alpha, so the screen clips only scale it."""
    out = {
        # From half size, not from nothing: a button is never a zero-sized target.
        "PopIn": {"length": 0.3, "curves": scale_curves("", [[0, 0.5], [0.2, 1.08], [0.3, 1.0]])},
        "Bounce": {"length": 0.35, "curves": scale_curves("", [[0, 0.5], [0.2, 1.3], [0.35, 1.0]])},
        # Panels holding buttons fade rather than grow, so a button never moves under the pointer.
        "FadeIn": {"length": 0.25, "curves": [{"path": "", "property": "CanvasGroup.alpha", "keys": [[0, 0], [0.25, 1]]}]},
        "Pulse": {"length": 0.4, "curves": scale_curves("", [[0, 1.0], [0.15, 1.15], [0.4, 1.0]])},
        "ScreenPop": {"length": 0.3, "curves": scale_curves("SafeArea", [[0, 0.9], [0.2, 1.02], [0.3, 1.0]])},
        # The results' sequence starts on this clip's event.
        "ResultsShow": {"length": 0.4, "curves": scale_curves("SafeArea", [[0, 0.9], [0.25, 1.02], [0.4, 1.0]]),
                        "events": [{"time": 0.4, "function": "OnShowComplete", "string": "", "float": 0, "int": 0}]},
    }
    folder = os.path.join(OUT, "Clips")
    os.makedirs(folder, exist_ok=True)
    for name, clip in out.items():
        clip = dict({"frameRate": 60, "wrapMode": "Once"}, **clip)
        with open(os.path.join(folder, name + ".anim.json"), "w") as f:
            json.dump(clip, f, indent=2)
            f.write("\n")


def main():
    clips()
    for make in (front_end, tournament_select, lucky_dip, results, elimination):
        t = make()
        name = t.objects[0]["name"]
        t.write(os.path.join(OUT, name + ".prefab.json"))
        print("wrote", name)


if __name__ == "__main__":
    main()
