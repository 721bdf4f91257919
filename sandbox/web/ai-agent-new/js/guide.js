// The user guide, which the title bar's button opens. It walks through the steps not yet done, tells the platform when
// they are, and has the client look again, so that the button goes once every step is done.

import { call, listen } from './bridge.js';
import { byId, showTab } from './dom.js';

const CONFIG = '/rivivi-cgw/ai-saas-hub/user/config';
const STEPS = {
  1: ['chats', '消息', '左侧是你的会话，点开一个即可回复。'],
  2: ['directory', '通讯录', '在通讯录里勾选同事，就能建一个群聊。'],
  3: ['agent', '智能体', '把指令交给本机的智能体，它会替你完成。'],
  4: ['chats', '截图', '按 Ctrl + Alt + A 截图，截好的图片直接发到当前会话。'],
};

let remaining = [];

async function platform(path, options) {
  const answer = await fetch(`${CONFIG}/${path}?configKey=guide`, options);
  const { success, data } = await answer.json();
  if (!answer.ok || !success) throw new Error('新手引导暂不可用');
  return data;
}

function showStep() {
  const [tab, title, text] = STEPS[remaining[0]];
  showTab(tab);
  byId('guide-title').textContent = `${title}（${5 - remaining.length}/4）`;
  byId('guide-text').textContent = text;
  byId('guide-next').textContent = remaining.length > 1 ? '下一步' : '完成';
  byId('guide').hidden = false;
  byId('guide-next').focus();
}

async function finish() {
  byId('guide').hidden = true;
  showTab('chats');
  await platform('save', { method: 'POST', body: JSON.stringify({ 1: true, 2: true, 3: true, 4: true }) });
  call('system', 'checkUserGuideStatus');
}

listen('system.ui.openuserguid', async () => {
  const done = JSON.parse(await platform('get'));
  remaining = Object.keys(STEPS).filter((step) => !done[step]);
  if (remaining.length > 0) showStep();
});

byId('guide-next').onclick = () => {
  remaining.shift();
  return remaining.length > 0 ? showStep() : finish();
};
