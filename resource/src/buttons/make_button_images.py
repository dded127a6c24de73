#!/usr/bin/env python3
"""Writes the button images of the widget toolkit as SVG drawings.

Each drawing is saved as resource/image/<folder>/<name>.png.svg; the build
renders it at its width and height to <name>.png. Drawings use a view box in
the widget's logical pixels, and width/height at 4x (2x for the brand icon),
so the PNG stays sharp when drawn at the logical size.

Palette: accent #FF5500, hover #FF8009, pressed #DD4605; white at various
opacities for rest and hover looks on the dark pages.

Run from anywhere: python3 resource/src/buttons/make_button_images.py
"""
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "image"))

ACCENT = "#FF5500"
HOVER = "#FF8009"
PRESSED = "#DD4605"


def white(opacity):
    return f'#FFFFFF" fill-opacity="{opacity}'


def write(folder, name, w, h, body, scale=4):
    path = os.path.join(ROOT, folder, name + ".png.svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{int(w * scale)}" height="{int(h * scale)}" '
           f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')
    with open(path, "w") as f:
        f.write(svg)


def chamfer(w, h, c):
    """The toolkit's chamfered plate: top-left and bottom-right corners cut."""
    return f"0,{c} {c},0 {w},0 {w},{h - c} {w - c},{h} 0,{h}"


def plate(w, h, c, fill, opacity=1.0, stroke=None):
    s = f' stroke="{stroke}" stroke-width="1"' if stroke else ""
    return f'  <polygon points="{chamfer(w, h, c)}" fill="{fill}" fill-opacity="{opacity}"{s}/>'


def stroke_group(colour, opacity, width, inner, box=24, size=24, dx=0, dy=0):
    """Stroked glyph drawn in a box x box design grid, scaled to size."""
    k = size / box
    return (f'  <g transform="translate({dx},{dy}) scale({k})" fill="none" stroke="{colour}" '
            f'stroke-opacity="{opacity}" stroke-width="{width}" stroke-linecap="round" '
            f'stroke-linejoin="round">\n    {inner}\n  </g>')


# Glyphs on a 24 x 24 grid (stroked).
REFRESH = '<path d="M19 12a7 7 0 1 1-2.05-4.95"/><path d="M19 4.5v3.5h-3.5"/>'
CROSS = '<path d="M6 6l12 12M18 6L6 18"/>'
LIST = '<path d="M8 7h11M8 12h11M8 17h11"/><path d="M4.5 7h.01M4.5 12h.01M4.5 17h.01"/>'
LINK = ('<path d="M10 14a4 4 0 0 0 5.66 0l3-3a4 4 0 0 0-5.66-5.66l-1 1"/>'
        '<path d="M14 10a4 4 0 0 0-5.66 0l-3 3a4 4 0 0 0 5.66 5.66l1-1"/>')
WHEEL = ('<circle cx="12" cy="12" r="8"/><circle cx="12" cy="12" r="2.2"/>'
         '<path d="M4.5 10.5h5.3M14.2 10.5h5.3M12 14.2v5.6"/>')
BUBBLE = ('<path d="M5 5h14a1.5 1.5 0 0 1 1.5 1.5v9a1.5 1.5 0 0 1-1.5 1.5h-8l-4 3.5v-3.5H5A1.5 1.5 0 0 1 3.5 15.5v-9A1.5 1.5 0 0 1 5 5z"/>'
          '<path d="M8 9.5h8M8 13h5"/>')
PENCIL = '<path d="M15.5 4.5l4 4L9 19H5v-4z"/><path d="M13 7l4 4"/>'
CHECK = '<path d="M5 12.5l4.5 4.5L19 7.5"/>'
SCAN = ('<path d="M4 9V5.5A1.5 1.5 0 0 1 5.5 4H9M15 4h3.5A1.5 1.5 0 0 1 20 5.5V9M20 15v3.5a1.5 1.5 0 0 1-1.5 1.5H15M9 20H5.5A1.5 1.5 0 0 1 4 18.5V15"/>'
        '<path d="M4 12h16"/>')
EYE_OPEN = '<path d="M2.5 12s3.5-6.5 9.5-6.5 9.5 6.5 9.5 6.5-3.5 6.5-9.5 6.5S2.5 12 2.5 12z"/><circle cx="12" cy="12" r="3"/>'
EYE_CLOSED = '<path d="M3 10s3.5 5 9 5 9-5 9-5"/><path d="M6 13.2l-1.8 2.3M12 15v3M18 13.2l1.8 2.3"/>'
SORT = '<path d="M7 5v14M7 19l-3-3M7 19l3-3"/><path d="M17 19V5M17 5l-3 3M17 5l3 3"/>'
PLAY = '<circle cx="12" cy="12" r="9"/><path d="M10 8.5v7l6-3.5z" fill="#FFFFFF"/>'
PLUS = '<path d="M12 6v12M6 12h12"/>'

# Social glyphs on a 24 x 24 grid (stroked, generic shapes).
SOCIAL = {
    "weibo": '<ellipse cx="11" cy="14" rx="7" ry="5"/><circle cx="10" cy="14.5" r="1.6"/><path d="M15 5.5a4 4 0 0 1 4 4M15 8.5a1.2 1.2 0 0 1 1.2 1.2"/>',
    "douyin": '<path d="M13 4v11a3.5 3.5 0 1 1-3.5-3.5"/><path d="M13 4c.5 2.5 2.5 4.5 5 4.5"/>',
    "wechat": '<ellipse cx="9.5" cy="10" rx="6" ry="4.8"/><path d="M6.5 14l-1 2.5 3-1.5"/><path d="M14.2 12.6a5 4 0 1 0 4.3 6l1.5 1-0.5-2.2"/>',
    "bilibili": '<rect x="4" y="7.5" width="16" height="11.5" rx="2.5"/><path d="M8.5 4l2 3.5M15.5 4l-2 3.5M9 12v1.5M15 12v1.5"/>',
    "xiaohongshu": '<rect x="4.5" y="4.5" width="15" height="15" rx="3"/><path d="M8 9h8M8 12h8M8 15h5"/>',
    "youtube": '<rect x="3" y="6" width="18" height="12" rx="3.5"/><path d="M10.5 9.5v5l4.5-2.5z"/>',
    "discord": '<path d="M6.5 7.5c3.5-1.6 7.5-1.6 11 0 1.6 2.6 2.4 5.4 2.3 8.5-1.6 1.3-3.2 2-4.8 2.3l-1-1.8h-4l-1 1.8c-1.6-.3-3.2-1-4.8-2.3-.1-3.1.7-5.9 2.3-8.5z"/><path d="M9.5 12.5h.01M14.5 12.5h.01"/>',
    "ins": '<rect x="4.5" y="4.5" width="15" height="15" rx="4.5"/><circle cx="12" cy="12" r="3.5"/><path d="M16.5 7.5h.01"/>',
    "fb": '<path d="M14.5 5h-1.5a3 3 0 0 0-3 3v11M8 11h6"/>',
    "x": '<path d="M5.5 5h3.5l9.5 14H15z"/><path d="M18.5 5l-5.3 6M10.8 13l-5.3 6"/>',
}
KELTO = '<polygon points="3,7 7,3 21,3 21,17 17,21 3,21"/><path d="M9 8v8M15 8l-6 4.5M11 11l4 5"/>'


def glyph_states(folder, base, w, h, glyph, colours, scale=4, stroke=1.8, suffix="_4x"):
    for state, (colour, opacity) in colours.items():
        write(folder, f"{base}_{state}{suffix}", w, h,
              stroke_group(colour, opacity, stroke, glyph, size=min(w, h), dx=(w - min(w, h)) / 2,
                           dy=(h - min(w, h)) / 2),
              scale)


BW = "CommonWidget/ButtonWidget"
ICON_STATES = {"default": ("#FFFFFF", 0.6), "hover": ("#FFFFFF", 1.0), "clicked": (ACCENT, 1.0)}


def common_widget():
    # Add-picture tile (60 x 60): dashed frame and plus.
    for state, (frame, fo, fill, fillo) in {
            "default": ("#FFFFFF", 0.3, "#FFFFFF", 0.04),
            "hover": ("#FFFFFF", 0.7, "#FFFFFF", 0.08),
            "clicked": (ACCENT, 1.0, ACCENT, 0.12)}.items():
        body = (f'  <rect x="1" y="1" width="58" height="58" rx="3" fill="{fill}" fill-opacity="{fillo}" '
                f'stroke="{frame}" stroke-opacity="{fo}" stroke-width="1.2" stroke-dasharray="4 3"/>\n'
                + stroke_group(frame if state == "clicked" else "#FFFFFF", 1.0 if state != "default" else 0.6,
                               1.6, PLUS, size=28, dx=16, dy=16))
        write(BW, f"addImageButton_{state}_4x", 60, 60, body)

    write(BW, "popupWindow_closeBtn_4x", 24, 24, stroke_group("#FFFFFF", 0.7, 1.6, CROSS))

    # Retry plate of the update dialog's error state (77 x 32).
    for state, (fill, fo) in {"default": ("#FFFFFF", 0.1), "hover": (ACCENT, 1.0)}.items():
        body = plate(77, 32, 7, fill, fo) + "\n" + stroke_group("#FFFFFF", 0.9, 1.8, REFRESH, size=20, dx=28.5, dy=6)
        write(BW, f"error_retry_{state}_4x", 77, 32, body)

    # Start-connect plate (246 x 42); pressed is dark so the orange text shows.
    write(BW, "CStartConnectButton_default_4x", 246, 42, plate(246, 42, 8, ACCENT))
    write(BW, "CStartConnectButton_hover_4x", 246, 42, plate(246, 42, 8, HOVER))
    write(BW, "CStartConnectButton_clicked_4x", 246, 42,
          f'  <polygon points="{chamfer(245, 41, 8)}" transform="translate(0.5,0.5)" fill="{ACCENT}" '
          f'fill-opacity="0.12" stroke="{ACCENT}" stroke-width="1"/>')

    # Check box (drawn at 20 and at 24; 96 px covers 24 at 4x).
    box = '<rect x="3" y="3" width="18" height="18" rx="2.5"/>'
    write(BW, "checkedBox_default_4x", 24, 24, stroke_group("#FFFFFF", 0.4, 1.5, box), scale=4)
    write(BW, "checkedBox_hover_4x", 24, 24, stroke_group("#FFFFFF", 0.9, 1.5, box))
    write(BW, "checkedBox_clicked_4x", 24, 24,
          '  <rect x="3" y="3" width="18" height="18" rx="2.5" fill="#FF5500" fill-opacity="0.25"/>\n'
          + stroke_group(ACCENT, 1.0, 1.5, box))
    write(BW, "checkedBox_selected_4x", 24, 24,
          '  <rect x="2.25" y="2.25" width="19.5" height="19.5" rx="3" fill="#FF5500"/>\n'
          + stroke_group("#FFFFFF", 1.0, 2.2, '<path d="M7 12.5l3.3 3.3L17 9"/>'))

    for name, glyph, opacity in (("password_close_4x", EYE_CLOSED, 0.45), ("password_close_hover_4x", EYE_CLOSED, 1.0),
                                 ("password_open_4x", EYE_OPEN, 0.45), ("password_open_hover_4x", EYE_OPEN, 1.0)):
        write(BW, name, 20, 20, stroke_group("#FFFFFF", opacity, 1.8, glyph, size=20))

    write(BW, "CRefreshButton_icon_4x", 24, 24, stroke_group("#FFFFFF", 0.8, 1.8, REFRESH))
    write(BW, "CSupportDeviceButton_icon_default_4x", 24, 24, stroke_group("#FFFFFF", 0.6, 1.7, WHEEL))
    write(BW, "CSupportDeviceButton_icon_hover_4x", 24, 24, stroke_group("#FFFFFF", 1.0, 1.7, WHEEL))
    write(BW, "retryButton_default_4x", 22, 22, stroke_group("#FFFFFF", 1.0, 1.8, REFRESH, size=22))

    # Social links (36 x 36): a round plate with the glyph.
    plates = {"default": ("#FFFFFF", 0.08, "#FFFFFF", 0.7), "hover": ("#FFFFFF", 0.16, "#FFFFFF", 1.0),
              "clicked": (ACCENT, 1.0, "#FFFFFF", 1.0)}
    for base, glyph in SOCIAL.items():
        for state, (pf, po, gc, go) in plates.items():
            body = (f'  <circle cx="18" cy="18" r="17.5" fill="{pf}" fill-opacity="{po}"/>\n'
                    + stroke_group(gc, go, 1.6, glyph, size=22, dx=7, dy=7))
            write(BW, f"{base}Icon_{state}_4x", 36, 36, body)
    for state, (pf, po, gc, go) in plates.items():
        body = (f'  <circle cx="18" cy="18" r="17.5" fill="{pf}" fill-opacity="{po}"/>\n'
                + stroke_group(gc if state != "default" else ACCENT, go if state != "default" else 1.0, 1.8,
                               KELTO, size=22, dx=7, dy=7))
        write(BW, f"keltoIcon_{state}_2x", 36, 36, body, scale=2)

    # Web bar commands (24 x 24), in the text colours of the bar.
    web = {"default": ("#AEAEAE", 1.0), "hover": ("#FFFFFF", 1.0), "clicked": (ACCENT, 1.0)}
    glyph_states(BW, "tutorialListIcon", 24, 24, LIST, web)
    glyph_states(BW, "initialLink", 24, 24, LINK, web)
    glyph_states(BW, "refresh", 24, 24, REFRESH, web)


def settings_page():
    sp = "SettingsPage"
    glyph_states(sp, "CCheckUpdateButton", 20, 20, REFRESH, ICON_STATES, stroke=2.0)
    write(sp, "problemOption_icon_default_4x", 20, 20,
          stroke_group("#FFFFFF", 0.5, 1.5, '<circle cx="12" cy="12" r="8.5"/>', size=20))
    write(sp, "problemOption_icon_clicked_4x", 20, 20,
          stroke_group(ACCENT, 1.0, 1.5, '<circle cx="12" cy="12" r="8.5"/>', size=20)
          + '\n  <circle cx="10" cy="10" r="4" fill="#FF5500"/>')
    write(sp, "CFeedbackButton_icon_default_4x", 24, 24, stroke_group("#FFFFFF", 0.8, 1.6, BUBBLE))
    write(sp, "CFeedbackButton_icon_hover_4x", 24, 24, stroke_group("#FFFFFF", 1.0, 1.6, BUBBLE))


def device_page():
    dw = "DevicePage/DownloadWidget"
    write(dw, "download_btn_default_4x", 144, 36, plate(144, 36, 7, ACCENT))
    write(dw, "download_btn_process_4x", 144, 36,
          plate(144, 36, 7, ACCENT, 0.3) + '\n  <polygon points="0,7 7,0 86,0 86,36 0,36" fill="#FF5500" fill-opacity="0.35"/>')
    write(dw, "download_btn_retry_4x", 144, 36,
          f'  <polygon points="{chamfer(143, 35, 7)}" transform="translate(0.5,0.5)" fill="{PRESSED}" '
          f'fill-opacity="0.25" stroke="{ACCENT}" stroke-width="1"/>')
    write(dw, "download_btn_background_4x", 129, 32, plate(129, 32, 7, ACCENT))
    write(dw, "downloaded_btn_background_4x", 129, 32, plate(129, 32, 7, "#FFFFFF", 0.08))


def home_page():
    uw = "HomePage/UserWidget"
    looks = [("#FFFFFF", 0.5), ("#FFFFFF", 1.0), (ACCENT, 1.0)]
    for i, (colour, opacity) in enumerate(looks):
        write(uw, f"nameEditButton_icon_{i}_4x", 16, 16, stroke_group(colour, opacity, 2.0, PENCIL, size=16))
    for i, (colour, opacity) in enumerate(looks):
        write(uw, f"nameEditButton_icon_{i + 3}_4x", 16, 16, stroke_group(colour, opacity, 2.4, CHECK, size=16))


def game_page():
    gc = "GamePage/GameContentWidget"
    write(gc, "icon_scanConfig_4x", 20, 20, stroke_group("#FFFFFF", 1.0, 1.8, SCAN, size=20))
    write(gc, "icon_startGame_4x", 24, 24, stroke_group("#FFFFFF", 1.0, 1.6, PLAY))
    # Stretched to the button's width at run time; drawn at a typical size.
    for name, top, bottom in (("startGameButton_background_4x", HOVER, ACCENT),
                              ("startGameButton_background_hover_4x", "#FF9A3D", HOVER)):
        body = (f'  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
                f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
                f'</linearGradient></defs>\n'
                f'  <polygon points="{chamfer(180, 40, 8)}" fill="url(#g)"/>')
        write(gc, name, 180, 40, body)
    gl = "GamePage/GameListWidget"
    text_looks = {"default": ("#A7A7A7", 1.0), "hover": ("#FFFFFF", 1.0), "clicked": (ACCENT, 1.0)}
    glyph_states(gl, "icon_refresh", 16, 16, REFRESH, text_looks, stroke=2.2)
    glyph_states(gl, "icon_sort", 16, 16, SORT, text_looks, stroke=2.2)


if __name__ == "__main__":
    common_widget()
    settings_page()
    device_page()
    home_page()
    game_page()
