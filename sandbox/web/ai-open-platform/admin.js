// The enterprise's plan and balance. The client's login cookies come with each request.

import { byId } from '../ai-agent-new/js/dom.js';

const QUOTA = '/rivivi-cgw/ai-saas-hub/web/tenant/availableBalanceAndQuota';

async function showTenant() {
  const answer = await fetch(QUOTA);
  const { success, data } = await answer.json();
  if (!answer.ok || !success) throw new Error();
  byId('plan').textContent = data.tenantPackageName;
  byId('balance').textContent = Number(data.tenantAvailableBalance).toFixed(2);
}

// The browser has no await outside a function.
showTenant().catch(() => Object.assign(byId('complaint'), { textContent: '无法读取企业的额度', hidden: false }));
