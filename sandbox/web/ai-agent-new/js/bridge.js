// The page's side of the bridge, as promises and listeners.

const pending = new Map();
const listeners = new Map();
let lastCallbackId = 0;

// Results and event data arrive percent-encoded, and are JSON as a rule.
function decode(encoded) {
  const text = decodeURIComponent(encoded);
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

window.onCallback = (callbackId, error, result) => {
  const promise = pending.get(callbackId);
  pending.delete(callbackId);
  if (error) promise?.reject(new Error(error));
  else promise?.resolve(decode(result));
};

window.onEvent = (eventId, data) => listeners.get(eventId)?.forEach((listener) => listener(decode(data)));

export function call(module, method, parameters = {}) {
  return new Promise((resolve, reject) => {
    const callbackId = String(++lastCallbackId);
    pending.set(callbackId, { resolve, reject });
    KVNJSBridge(module, method, callbackId, JSON.stringify(parameters));
  });
}

// For methods that tell of failure in their answer rather than by an error: "result" false, or a "retcode" that is
// neither 0 nor true.
export async function perform(module, method, parameters) {
  const answer = await call(module, method, parameters);
  if (answer?.result === false || ('retcode' in (answer ?? {}) && answer.retcode !== 0 && answer.retcode !== true))
    throw new Error(`${method} 没有成功`);
  return answer;
}

export function listen(eventId, listener) {
  listeners.set(eventId, [...(listeners.get(eventId) ?? []), listener]);
  KVNJSBridge('system', 'addListener', '', JSON.stringify({ messageId: eventId }));
}
