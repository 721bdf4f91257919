'use strict';

// What the stand-in agent does with a command. It has no model: it knows a few slash commands and echoes the rest.

const { version } = require('./manifest.json');

/** Each gets the rest of the command's text and the dialogue, and returns the answer. */
const COMMANDS = {
  '/help': () => `Commands: ${Object.keys(COMMANDS).join(' ')}. Anything else is echoed.`,
  '/version': () => version,
  '/whoami': () => `${process.env.KVN_USER_ID} of ${process.env.ENTERPRISE_TENANT}`,
  '/hide': (_, { emit }) => {
    emit('hide_window', {});
    return 'The window is hidden.';
  },
  '/show': (_, { emit }) => {
    emit('open_window', {});
    return 'The window is back.';
  },
  '/remind': (subtitle, { emit, sessionId }) => {
    emit('cron_task_complete', { sessionId, title: 'Reminder', subtitle });
    return 'Reminded.';
  },
  '/workflow': (text, { emit, sessionId }) => {
    emit('send_remote_n8n', { sessionId, text });
    return 'Sent to the workflow.';
  },
  '/crash': () => process.exit(1),
};

function parse(text) {
  try {
    return JSON.parse(text) ?? {};
  } catch {
    return {};
  }
}

/** `data` is the JSON text of {"command", "sessionId"}; mobile devices write "session_id". */
function runCommand(data, emit) {
  const { command = '', session_id: mobileSession = '', sessionId = mobileSession } = parse(data);
  const [name, ...rest] = String(command).split(' ');
  emit('dialogue_start', { sessionId });
  const known = Object.hasOwn(COMMANDS, name);
  const text = known ? COMMANDS[name](rest.join(' '), { emit, sessionId }) : `You said: ${command}`;
  emit('dialogue_end', { sessionId, text });
}

module.exports = { parse, runCommand };
