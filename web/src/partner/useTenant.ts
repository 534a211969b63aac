// The recruiter page's reads of the partner company and its staffing platform.

import { backendClient } from "../shell/backendClient";
import { staffingConnectionFor, type StaffingConnection } from "./staffing";
import { readTenant, type TenantInfo } from "./tenant";
import { useKeyedRead } from "./useKeyedRead";

const tenantOf = (id: string) => readTenant(backendClient, id);
const connectionOf = (id: string) => staffingConnectionFor(id, backendClient);

export function useTenant(partnerCompanyId: string | null) {
  const { value, loaded } = useKeyedRead<TenantInfo>(partnerCompanyId, tenantOf);
  return { tenant: value, loaded };
}

export function useStaffingConnection(partnerCompanyId: string | null) {
  const { value, loaded } = useKeyedRead<StaffingConnection>(partnerCompanyId, connectionOf);
  return { connection: value, loaded };
}
