'use strict';

// A stand-in for the platform's agent service:  node index.js --port <port> --node-dir <folder>

const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const { parseArgs } = require('node:util');
const { parse, runCommand } = require('./dialogue');
const { pack, reader } = require('./frames');

const { values: options } = parseArgs({ options: { port: { type: 'string' }, 'node-dir': { type: 'string' } } });

function fail(reason) {
  console.error(`服务器错误: ${reason}`);
}

function serve(socket) {
  let silent = false;
  const send = (text) => silent || socket.write(pack(text));
  const emit = (event, data) => send(JSON.stringify({ event, data }));

  const handlers = {
    node_detect: () => emit('heartbeat'),
    execute_command: (data) => runCommand(data, emit),
    execute_remote_command: (pushed) => emit('send_remote_n8n', { received: pushed }),
    stop_agent: (data) => emit('agent_cancelled', parse(data)),
    pause_agent: (data) => emit('agent_paused', parse(data)),
    resume_agent: (data) => emit('agent_resumed', parse(data)),
    exit_node: () => process.exit(0),

    // For tests: send this very text, report a fatal error, stop answering.
    sandbox_say: send,
    sandbox_fail: fail,
    sandbox_silence: () => { silent = true; },
  };

  const take = reader((text) => {
    fs.appendFileSync(path.join(options['node-dir'], 'received.log'), `${text}\n`);
    const { event, data } = parse(text);
    if (Object.hasOwn(handlers, event)) handlers[event](data);
    else emit('unknown_message', { text });
  });

  socket.setNoDelay();
  socket.on('error', () => socket.destroy());
  socket.on('data', (piece) => {
    try {
      take(piece);
    } catch (error) {
      console.error(error.message);
      socket.destroy();
    }
  });
}

fs.writeFileSync(path.join(options['node-dir'], 'agent.pid'), String(process.pid));
net.createServer(serve)
  .on('error', (error) => fail(error.message))
  .listen(Number(options.port), '127.0.0.1', () => console.log(`TCP服务器启动成功，监听 ${options.port}`));
