// An independent SimConnect client for the stand-in simulator: opens, defines,
// requests, and prints what it received as one JSON line; then waits for the
// simulator's quit message and prints {"quit": true}.
// Usage: node check_standin.js <port> [samples]
'use strict';
const { open, Protocol, SimConnectDataType, SimConnectPeriod } = require('node-simconnect');

const port = Number(process.argv[2]);
const wanted = Number(process.argv[3] || 5);
const rows = [
  ['PLANE ALTITUDE', 'feet'],
  ['PLANE ALTITUDE', 'meters'],
  ['KOHLSMAN SETTING MB', 'Millibars'],
  ['CAMERA STATE', 'number'],
  ['SIM ON GROUND', 'Bool'],
  ['SIMULATION TIME', 'Seconds'],
];

const result = { open: null, samples: [], waypoints: [], exceptions: [] };
const fail = (why) => {
  console.log(JSON.stringify({ error: String(why) }));
  process.exit(1);
};
setTimeout(() => fail('timed out'), 20000).unref();

open('node check', Protocol.SunRise, { host: '127.0.0.1', port })
  .then(({ recvOpen, handle }) => {
    result.open = { name: recvOpen.applicationName, major: recvOpen.simConnectVersionMajor };
    rows.forEach(([name, unit]) => handle.addToDataDefinition(0, name, unit, SimConnectDataType.FLOAT64, 0));
    handle.addToDataDefinition(0, 'NO SUCH VARIABLE', 'feet', SimConnectDataType.FLOAT64, 0);
    handle.addToDataDefinition(1, 'GPS WP NEXT ID', null, SimConnectDataType.STRING256, 0);
    handle.requestDataOnSimObject(0, 0, 0, SimConnectPeriod.VISUAL_FRAME, 0, 0, 0, 0);
    handle.requestDataOnSimObject(1, 1, 0, SimConnectPeriod.ONCE, 0, 0, 0, 0);
    handle.on('exception', (e) => result.exceptions.push({ exception: e.exception, index: e.index }));
    handle.on('simObjectData', (d) => {
      if (d.requestID === 1) {
        result.waypoints.push(d.data.readString256());
        return;
      }
      if (result.samples.length >= wanted) return;
      result.samples.push(rows.map(() => d.data.readFloat64()));
      if (result.samples.length === wanted) console.log(JSON.stringify(result));
    });
    handle.on('quit', () => {
      console.log(JSON.stringify({ quit: true }));
      handle.close();
      process.exit(0);
    });
    handle.on('close', () => fail('closed without a quit message'));
  })
  .catch(fail);
