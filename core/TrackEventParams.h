#pragma once

#include <QString>

// The parameters of one analytics event. Empty fields are sent as JSON null.
struct TrackEventParams
{
    QString module_name;        // area of the interface that records the event
    QString module_id;
    QString item_type;          // kind of item acted on
    QString item_id;
    QString page_id;            // page that shows the module
    QString page_name;          // display name of that page
    QString referrer;           // page the user came from
    QString prev_page_event_id; // event id of the preceding page event
    QString tracking_id;        // campaign or tracking id
    QString step_index;         // step of a multi-step flow
    QString conversion_id;      // ties the event to a conversion (e.g. user id)
};
