#!/usr/bin/env python3
"""Writes the drawings of the main window, its title and side bars, the device
popup and the tutorial page as SVG files under resource/image/.

A "<name>.png.svg" is rendered by the build at its width and height to
"<name>.png"; a plain ".svg" is used as it is. Run from the source root:
    python3 resource/src/mainwindow/make_mainwindow_images.py
"""
import os

ACCENT = "#FF5500"
ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "image")


def write(rel, w, h, body, scale=1):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w * scale}" height="{h * scale}" '
                f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def background(glow):
    # Dark ground with an orange glow from the lower right; glow in percent.
    a = glow / 100.0
    return f'''<defs>
  <radialGradient id="g" cx="0.85" cy="1.0" r="0.9">
    <stop offset="0" stop-color="{ACCENT}" stop-opacity="{a:.2f}"/>
    <stop offset="1" stop-color="{ACCENT}" stop-opacity="0"/>
  </radialGradient>
  <linearGradient id="d" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#1B1C20"/><stop offset="1" stop-color="#111215"/>
  </linearGradient>
</defs>
<rect x="0" y="0" width="1298" height="800" rx="6" fill="url(#d)"/>
<rect x="0" y="0" width="1298" height="800" rx="6" fill="url(#g)"/>'''


def icon(kind, colour):
    s = f'fill="none" stroke="{colour}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"'
    shapes = {
        "homePage": f'<path d="M5 15L16 6L27 15V26H19V19H13V26H5Z" {s}/>',
        "device": f'<rect x="4" y="9" width="24" height="14" rx="7" {s}/>'
                  f'<path d="M10 13V19M7 16H13" {s}/><circle cx="21" cy="14" r="1.2" fill="{colour}"/>'
                  f'<circle cx="23.5" cy="18" r="1.2" fill="{colour}"/>',
        "game": f'<path d="M6 26L16 5L26 26L16 20Z" {s}/>',
        "tutorial": f'<path d="M5 7H13C15 7 16 8 16 10V26C16 24 15 23 13 23H5Z" {s}/>'
                    f'<path d="M27 7H19C17 7 16 8 16 10V26C16 24 17 23 19 23H27Z" {s}/>',
        "settings": f'<circle cx="16" cy="16" r="4" {s}/>'
                    f'<path d="M16 4V8M16 24V28M4 16H8M24 16H28M7.5 7.5L10.3 10.3M21.7 21.7L24.5 24.5'
                    f'M7.5 24.5L10.3 21.7M21.7 10.3L24.5 7.5" {s}/>',
    }
    return shapes[kind]


def main():
    mw = "MainWidget/"
    for name, glow in (("background45", 45), ("background30", 30), ("background20", 20), ("background0", 0)):
        write(mw + name + "_4x.png.svg", 1298, 800, background(glow), 2)
    write(mw + "titleBar_background_4x.png.svg", 1298, 48,
          '<rect width="1298" height="48" fill="#1E1F23"/>'
          '<rect y="47" width="1298" height="1" fill="#FFFFFF" fill-opacity="0.06"/>', 2)
    write(mw + "titleBar_network_error_4x.png.svg", 110, 33,
          f'<rect x="0.5" y="0.5" width="109" height="32" rx="16" fill="{ACCENT}" fill-opacity="0.15" '
          f'stroke="{ACCENT}" stroke-opacity="0.6"/>'
          f'<path d="M20 14C27 8 37 8 44 14M24 18C28.5 14.5 35.5 14.5 40 18" fill="none" stroke="{ACCENT}" '
          f'stroke-width="2" stroke-linecap="round"/><circle cx="32" cy="22" r="1.8" fill="{ACCENT}"/>'
          f'<path d="M22 8L42 26" stroke="{ACCENT}" stroke-width="2" stroke-linecap="round"/>'
          f'<path d="M58 10V18" stroke="{ACCENT}" stroke-width="2.4" stroke-linecap="round"/>'
          f'<circle cx="58" cy="23" r="1.5" fill="{ACCENT}"/>'
          f'<path d="M68 16.5H92" stroke="{ACCENT}" stroke-opacity="0.6" stroke-width="2" '
          f'stroke-linecap="round" stroke-dasharray="2 4"/>', 4)
    states = (("off", "#FFFFFF", 0.6), ("hover", "#FFFFFF", 1.0), ("on", ACCENT, 1.0))
    for state, colour, alpha in states:
        s = f'fill="none" stroke="{colour}" stroke-opacity="{alpha}" stroke-width="1.6" stroke-linecap="round"'
        write(mw + f"titleBar_minBtn_icon_{state}.svg", 20, 20, f'<path d="M4 10H16" {s}/>')
        write(mw + f"titleBar_closeBtn_icon_{state}.svg", 20, 20, f'<path d="M5 5L15 15M15 5L5 15" {s}/>')
    write(mw + "leftSideBar_background_4x.png.svg", 88, 752,
          '<rect width="88" height="752" fill="#1A1B1F"/>'
          '<rect x="87" width="1" height="752" fill="#FFFFFF" fill-opacity="0.06"/>', 4)
    for kind in ("homePage", "device", "game", "tutorial", "settings"):
        for state, colour, alpha in states:
            body = icon(kind, colour)
            if alpha < 1.0:
                body = f'<g opacity="{alpha * 0.67:.2f}">{body}</g>'
            write(mw + f"leftSideBar_{kind}_icon_{state}.svg", 32, 32, body)
    write(mw + "leftSideBar_toolButton_background_hover.svg", 88, 71,
          '<rect x="8" y="3" width="72" height="65" rx="6" fill="#FFFFFF" fill-opacity="0.06"/>')
    write(mw + "leftSideBar_toolButton_background_on.svg", 88, 71,
          f'<defs><linearGradient id="s" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{ACCENT}" '
          f'stop-opacity="0.25"/><stop offset="1" stop-color="{ACCENT}" stop-opacity="0"/></linearGradient></defs>'
          f'<rect x="2" y="3" width="86" height="65" fill="url(#s)"/>'
          f'<rect x="2" y="3" width="3" height="65" fill="{ACCENT}"/>')
    write(mw + "avatarPopup_background_4x.png.svg", 245, 114,
          '<rect x="0.5" y="0.5" width="244" height="113" rx="3" fill="#1E2022" stroke="#FFFFFF" '
          'stroke-opacity="0.1"/>', 4)
    dp = mw + "DevicePopupWidget/"
    write(dp + "item_selected_background_4x.png.svg", 171, 48,
          f'<rect width="171" height="48" fill="{ACCENT}" fill-opacity="0.12"/>'
          f'<rect width="3" height="48" fill="{ACCENT}"/>', 4)
    for state, colour in (("default", "#B3B3B3"), ("hover", "#FFFFFF")):
        write(dp + f"deviceListIcon_{state}_4x.png.svg", 28, 28,
              f'<g fill="none" stroke="{colour}" stroke-width="1.8" stroke-linecap="round">'
              f'<rect x="4" y="5" width="8" height="8" rx="1.5"/><rect x="16" y="5" width="8" height="8" rx="1.5"/>'
              f'<rect x="4" y="16" width="8" height="8" rx="1.5"/><rect x="16" y="16" width="8" height="8" rx="1.5"/>'
              f'</g>', 4)
    uw = "HomePage/UserWidget/"
    write(uw + "notLoggedInAvatar_4x.png.svg", 48, 48,
          '<circle cx="24" cy="24" r="15.5" fill="#2A2C30" stroke="#FFFFFF" stroke-opacity="0.25"/>'
          '<circle cx="24" cy="20" r="5" fill="#8A8C90"/>'
          '<path d="M15 33C17 27 31 27 33 33" fill="#8A8C90"/>', 4)
    write(uw + "userWidget_userAvatar_background2_4x.png.svg", 48, 48,
          f'<circle cx="24" cy="24" r="19" fill="none" stroke="{ACCENT}" stroke-opacity="0.35" stroke-width="2"/>', 4)
    tp = "TutorialPage/"
    write(tp + "webBar_background_4x.png.svg", 1208, 44,
          '<rect width="1208" height="44" fill="#1E2022"/>'
          '<rect y="43" width="1208" height="1" fill="#FFFFFF" fill-opacity="0.08"/>', 2)
    write(tp + "tutorial_center_background.svg", 100, 9,
          f'<defs><linearGradient id="u" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{ACCENT}"/>'
          f'<stop offset="1" stop-color="{ACCENT}" stop-opacity="0"/></linearGradient></defs>'
          f'<rect x="0" y="3" width="100" height="6" fill="url(#u)" fill-opacity="0.7"/>')
    write(tp + "tutorial_network_error_4x.png.svg", 395, 216,
          '<ellipse cx="197.5" cy="190" rx="120" ry="14" fill="#FFFFFF" fill-opacity="0.05"/>'
          '<rect x="127" y="40" width="141" height="110" rx="10" fill="#26282C" stroke="#FFFFFF" '
          'stroke-opacity="0.15" stroke-width="2"/>'
          f'<path d="M160 90C178 72 217 72 235 90M172 104C185 92 210 92 223 104" fill="none" stroke="{ACCENT}" '
          f'stroke-width="5" stroke-linecap="round"/><circle cx="197.5" cy="120" r="5" fill="{ACCENT}"/>'
          f'<path d="M165 62L230 132" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="5" stroke-linecap="round"/>',
          4)


if __name__ == "__main__":
    main()
